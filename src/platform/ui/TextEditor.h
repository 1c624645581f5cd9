#pragma once
// The text editor that shows the files the program writes (reports, page
// listings), started without waiting for it. The editor is the first line of
// Editor.dat in the work directory (a program, with arguments if needed);
// without that file, the desktop's opener for text files (xdg-open).
// Tests install their own to see what would have been opened.

#include <QString>

namespace th {

class TextEditor {
public:
    virtual ~TextEditor() = default;
    // Starts the editor on the file; false with the reason when it could not start.
    virtual bool open(const QString& file, QString* error = nullptr) = 0;
    // Starts the editor without a document (a letter to write), in the
    // directory given; false with the reason when it could not start.
    virtual bool start(const QString& dir, QString* error = nullptr);
};

class SystemTextEditor : public TextEditor {
public:
    bool open(const QString& file, QString* error = nullptr) override;
    // Needs the program of Editor.dat: the desktop's opener needs a file.
    bool start(const QString& dir, QString* error = nullptr) override;
    // The program and its arguments that open() starts, the file last.
    static QStringList commandFor(const QString& file);
};

TextEditor& textEditor();
// Installs an editor (not owned); nullptr restores the system's.
void setTextEditor(TextEditor* e);

} // namespace th
