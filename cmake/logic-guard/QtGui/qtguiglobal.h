#pragma once
// Found first by the sources of a logic library (th_logic_library): every
// header of Qt Gui and of the modules above it (Widgets, PrintSupport, ...)
// includes this one, so a window header stops the compile here.
#error "A logic library includes no window header: move this code into the subsystem's _ui library."
// a missing file ends the compile at once, before Qt's errors follow
#include <window-header-in-a-logic-library>
