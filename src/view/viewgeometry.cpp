#include "view/viewgeometry.h"

#include <charconv>
#include <system_error>

#include "platform/numeric.h"

namespace tervasko {

ViewGeometry ViewGeometry::Compute(double zoom, int dpi, double pageWidthInch,
                                   double pageHeightInch) {
    ViewGeometry g;
    g.PixelsPerMm = zoom * (dpi / MmPerInch) / 100;
    g.SheetWidthPx = DevicePixel(zoom * dpi * pageWidthInch / 100);
    g.SheetHeightPx = DevicePixel(zoom * dpi * pageHeightInch / 100);
    return g;
}

namespace {

// As printf's "%.2f" writes it (to_chars rounds the same way), the point replaced.
std::string fixed2(double v, char separator) {
    char buf[400];  // room for the largest double in full
    const std::to_chars_result written =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, written.ec == std::errc() ? written.ptr : buf);
    for (char& c : s)
        if (c == '.' || c == ',') c = separator;
    return s;
}

}  // namespace

std::string PointerReadout(PointD mm, char decimalSeparator) {
    return fixed2(mm.x, decimalSeparator) + " mm, " + fixed2(mm.y, decimalSeparator) + " mm";
}

}  // namespace tervasko
