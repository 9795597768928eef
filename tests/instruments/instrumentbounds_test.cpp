// The rectangles the repaint of a moved instrument relies on: every pixel an instrument's
// picture touches, labels included, lies within its bounds.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "platform/qt/qtcanvas.h"
#include "view/instruments.h"

namespace tervasko {
namespace {

constexpr int kSide = 1900;

// The box (right and bottom exclusive) of the pixels `draw` changes on a white picture;
// empty when it changes none.
IntRect drawnPixels(const std::function<void(Canvas&)>& draw) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, 96);
        canvas.setPen(kGrey, 1);
        canvas.setBrushHollow();
        draw(canvas);
    }
    IntRect box{kSide, kSide, 0, 0};
    for (int y = 0; y < kSide; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kSide; ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
            }
    }
    return box;
}

void expectWithin(const IntRect& drawn, const IntRect& bounds) {
    ASSERT_LT(drawn.left, drawn.right) << "nothing drawn";
    EXPECT_GE(drawn.left, bounds.left);
    EXPECT_GE(drawn.top, bounds.top);
    EXPECT_LE(drawn.right, bounds.right);
    EXPECT_LE(drawn.bottom, bounds.bottom);
}

// Scales of zoom 50, 100 and 200 % and 300 %, turns in every quadrant (fractions, upside
// down, anticlockwise), the protractor in the sizes a file may give it.
TEST(InstrumentBounds, HoldEveryPixelOfTheInstrument) {
    for (const double s : {1.89, 3.78, 7.56, 11.34}) {
        const double centre = kSide / 2.0 / s;  // mm
        for (const double angle : {0.0, 17.5, 90.0, 135.0, 200.25, -45.0, -93.0}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << ", turn " << angle);
            InstrumentPlacement p;
            p.WinkelX = p.WinkelY = p.ZirkelX = p.ZirkelY = p.GeoX = p.GeoY = centre;
            p.WinkelAngle = p.GeoAngle = angle;
            for (const double diameter : {80.0, 20.0, 150.0}) {
                if (diameter * s > kSide - 40) continue;
                SCOPED_TRACE(diameter);
                expectWithin(drawnPixels([&](Canvas& c) { DrawProtractor(c, p, diameter, s); }),
                             ProtractorBounds(p, diameter, s));
            }
            if (160 * s < kSide - 40)
                expectWithin(drawnPixels([&](Canvas& c) { DrawSetSquare(c, p, s); }),
                             SetSquareBounds(p, s));
            p.ZirkelSpan = 40;
            expectWithin(drawnPixels([&](Canvas& c) { DrawCompass(c, p, angle, s); }),
                         CompassBounds(p, angle, s));
            // The ruler from a corner a little way in, as long as a small sheet's sides.
            p.LinealX = p.LinealY = centre;
            p.LinealAngle = angle;
            const int w = static_cast<int>(kSide / 2 - 40) / 2, h = w;
            for (const bool inches : {false, true})
                expectWithin(drawnPixels([&](Canvas& c) { DrawRuler(c, p, s, w, h, inches); }),
                             RulerBounds(p, s, w, h));
        }
    }
}

}  // namespace
}  // namespace tervasko
