// An OpenDocument text file opened in the document window: the zip archive,
// its deflated content.xml and styles, read as HTML.
#include "FuzzSupport.h"

#include "utilities/OdtReader.h"

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    odtToHtml(fuzz::bytesOf(data, size), &error);
    return 0;
}
