// Where the console's font for graphics mode comes from. It is asked once, when graphics mode is
// first entered, so that a run that draws no chart reads no font file.
#pragma once

#include "console/Raster.h"

namespace mixchart {

class FontSource {
public:
    // The font, which stays valid as long as the source; throws ProgramTermination when there is
    // none to be had (the source keeps why).
    virtual const Font8x14& font() = 0;

protected:
    ~FontSource() = default;
};

}  // namespace mixchart
