/*
 * Draws the Wi-Fi picture with QPainter from a single time value t, the clock's seconds since the
 * widget was last shown. Every moving part (arcs, router lights, the phone's button, the dashed
 * path, the packets and the computer's screen) is computed from t through Fraction and Triangle. A
 * frame therefore depends only on t and the widget's width. A timer of about sixty ticks a second
 * runs only between show and hide, and it only asks for repaints.
 */
#include "pairing/wifi_art.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "pairing/pairing_texts.h"

namespace {

const QColor Dim(0x8F, 0x8C, 0xB3);
const QColor Glow(0x8F, 0x86, 0xFF);
const QColor Green(0x59, 0xD3, 0xA8);
const QColor Label(0xEC, 0xEA, 0xFF);
const QColor Sheet(0x17, 0x15, 0x2B);
const QColor Night(0x0C, 0x0B, 0x16);

constexpr double WavePeriod = 1.4;   // the arcs' colour wave
constexpr double PacketPeriod = 1.8; // one packet's trip from the phone to the computer
constexpr int Packets = 3;
constexpr double FlashPeriod = 1.0 / 3; // the phone's button

// Keeps the part after the integer, in [0, 1), for negative x too: Fraction(-0.25) is 0.75.
double Fraction(double x) {
    return x - std::floor(x);
}
// 0 → 1 → 0 over one period.
double Triangle(double phase) {
    // For example, phase 0.25 gives 0.5, 0.5 gives 1, and 1.25 gives 0.5 again.
    return 1 - std::abs(2 * Fraction(phase) - 1);
}
// Blends each channel linearly and rounds: amount 0 gives from, 1 gives to, and 0.5 the midpoint.
QColor Mix(const QColor& from, const QColor& to, double amount) {
    const auto channel = [amount](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * amount));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

void DrawLabel(QPainter& painter, double x, double y, const QString& text) {
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Label);
    // The 200 by 20 box is centred on (x, y), so each label centres on its object.
    painter.drawText(QRectF(x - 100, y - 10, 200, 20), Qt::AlignCenter, text);
}

void DrawWifiSymbol(QPainter& painter, QPointF centre, double t) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Glow);
    painter.drawEllipse(centre, 4, 4);
    const double radii[] = {16, 29, 42};
    const double lags[] = {0, 0.18, 0.36}; // of a period: the wave runs outwards
    for (int i = 0; i < 3; ++i) {
        // Each arc is lit by Triangle of its own lagged phase, so the brightest arc steps
        // outwards. At t 0.7 s the inner arc is at full glow and the middle one at 0.64.
        QPen pen(Mix(Dim, Glow, Triangle(t / WavePeriod - lags[i])), 4, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const double r = radii[i];
        // Qt's angles turn anticlockwise on screen: 45° to 135° is the upper quarter.
        painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
}

void DrawRouterLights(QPainter& painter, QPointF centre, double t) {
    painter.setPen(QPen(Dim, 1.5));
    painter.setBrush(Night);
    painter.drawRoundedRect(QRectF(centre.x() - 30, centre.y() - 8, 60, 16), 5, 5);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const bool on = Fraction(t * 3 + i * 0.29) < 0.5; // three blinks a second, out of step
        painter.setBrush(on ? Green : Sheet);
        painter.drawEllipse(QPointF(centre.x() - 14 + 14 * i, centre.y()), 3, 3);
    }
}

void DrawPhone(QPainter& painter, QPointF centre, bool flash) {
    painter.setPen(QPen(Dim, 2));
    painter.setBrush(Night);
    painter.drawRoundedRect(QRectF(centre.x() - 26, centre.y() - 50, 52, 100), 9, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Sheet);
    painter.drawRoundedRect(QRectF(centre.x() - 20, centre.y() - 40, 40, 80), 4, 4);
    // A small gamepad on its screen: a cross and two buttons.
    painter.setBrush(Dim);
    // Two bars, 14 by 4 and 4 by 14, cross at 9 pixels left of and 6 below the centre.
    painter.drawRect(QRectF(centre.x() - 16, centre.y() + 4, 14, 4));
    painter.drawRect(QRectF(centre.x() - 11, centre.y() - 1, 4, 14));
    // The upper right button turns green on the same flash that moves the computer's arrow.
    painter.setBrush(flash ? Green : Glow);
    painter.drawEllipse(QPointF(centre.x() + 11, centre.y() + 3), 4, 4);
    painter.setBrush(Glow);
    painter.drawEllipse(QPointF(centre.x() + 6, centre.y() + 12), 4, 4);
}

void DrawComputer(QPainter& painter, QPointF centre, double glow, bool flash) {
    painter.setPen(QPen(Dim, 2));
    painter.setBrush(Night);
    painter.drawRoundedRect(QRectF(centre.x() - 64, centre.y() - 48, 128, 80), 8, 8);
    painter.setPen(Qt::NoPen);
    // glow 1 takes the screen 55% of the way from Night to Glow; glow 0 leaves it Night.
    painter.setBrush(Mix(Night, Glow, 0.55 * glow));
    painter.drawRoundedRect(QRectF(centre.x() - 57, centre.y() - 41, 114, 66), 4, 4);
    painter.setBrush(Dim);
    painter.drawRect(QRectF(centre.x() - 6, centre.y() + 32, 12, 12));
    painter.drawRoundedRect(QRectF(centre.x() - 26, centre.y() + 44, 52, 5), 2, 2);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Label);
    // The flash nudges the play arrow 6 pixels right, in step with the phone's button.
    painter.drawText(QRectF(centre.x() - 30 + (flash ? 6 : 0), centre.y() - 24, 60, 32), Qt::AlignCenter,
                     QStringLiteral("▶"));
}

} // namespace

VLTWifiArt::VLTWifiArt(Clock clock, QWidget* parent) : QWidget(parent), clock_(std::move(clock)) {
    // 1000 / 60 is 16 in integer division, about 62 repaints a second; the precise timer type
    // keeps the interval close to that.
    timer_.setInterval(1000 / 60);
    timer_.setTimerType(Qt::PreciseTimer);
    // qOverload picks the no-argument form of update() among its overloads.
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void VLTWifiArt::showEvent(QShowEvent*) {
    // Restarting the time at each show starts the animation from its first frame.
    start_ = clock_();
    timer_.start();
}

void VLTWifiArt::hideEvent(QHideEvent*) {
    // While hidden, the picture stops asking for repaints.
    timer_.stop();
}

void VLTWifiArt::paintEvent(QPaintEvent*) {
    const double t = clock_() - start_;
    const double w = width();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPointF symbol(w / 2, 96);
    // Phone and computer sit at 17% and 83% of the width, with the symbol in the middle; at 580
    // wide that is x 98.6, 290 and 481.4.
    const QPointF phone(0.17 * w, 62);
    const QPointF computer(0.83 * w, 62);
    // The button is lit for the first quarter of each third of a second: about 83 ms on, then 250
    // ms off.
    const bool flash = Fraction(t / FlashPeriod) < 0.25;

    // The path the packets take: from the phone up over the Wi-Fi symbol and down to the screen.
    QPainterPath toSymbol(QPointF(phone.x() + 32, phone.y() - 10));
    // Both halves are quadratic curves meeting at the top of the symbol, (x, 38), with control
    // points 70 pixels either side at y 20, so the path bends up over the arcs.
    toSymbol.quadTo(QPointF(symbol.x() - 70, 20), QPointF(symbol.x(), 38));
    QPainterPath toComputer(QPointF(symbol.x(), 38));
    toComputer.quadTo(QPointF(symbol.x() + 70, 20), QPointF(computer.x() - 72, computer.y() - 10));
    // Alpha 102 of 255 keeps the path faint under the packets.
    QPen dashes(QColor(0x8F, 0x8C, 0xB3, 102), 2);
    dashes.setDashPattern({1.5, 3}); // 3 on and 6 off, in pen widths
    // The offset is also in pen widths: 9 a second, or 18 pixels, so the dashes move along the
    // paths as time passes.
    dashes.setDashOffset(-t * 18 / 2);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(toSymbol);
    painter.drawPath(toComputer);

    DrawWifiSymbol(painter, symbol, t);
    DrawRouterLights(painter, QPointF(symbol.x(), 110), t);
    DrawPhone(painter, phone, flash);

    // The screen lights up as a packet arrives and fades within 0.15 of a period.
    const double sinceArrival = Fraction(t / (PacketPeriod / Packets)) * Packets;
    // Packets land at every multiple of 0.6 s. sinceArrival is three times the fraction of that
    // 0.6 s slot, so glow falls from 1 to 0 over the first 0.03 s; at 0.015 s past an arrival it
    // is 0.5.
    DrawComputer(painter, computer, std::max(0.0, 1 - sinceArrival / 0.15), flash);

    painter.setPen(Qt::NoPen);
    for (int i = 0; i < Packets; ++i) {
        // The packets are a third of a period apart, so one sets off every 0.6 s.
        const double phase = Fraction(t / PacketPeriod - double(i) / Packets);
        const double leg = Fraction(phase * 2); // first half to the symbol, second half onwards
        // Opacity ramps over the first and last tenth of each leg, so a packet fades out as it
        // reaches the symbol and back in as it leaves. Leg 0.05 gives 0.5, and legs from 0.1 to
        // 0.9 give 1.
        const double fade = std::clamp(std::min(leg, 1 - leg) / 0.1, 0.0, 1.0);
        QColor colour = Glow;
        colour.setAlphaF(static_cast<float>(fade));
        painter.setBrush(colour);
        // A phase below 0.5 rides the first curve and the rest rides the second, each traversed
        // fully as leg goes from 0 to 1.
        painter.drawEllipse((phase < 0.5 ? toSymbol : toComputer).pointAtPercent(leg), 5, 5);
    }

    // Labels are drawn last, so nothing covers them.
    DrawLabel(painter, symbol.x(), 130, VLTPairingTexts::SameWifi());
    DrawLabel(painter, phone.x(), 128, VLTPairingTexts::YourPhone());
    DrawLabel(painter, computer.x(), 128, VLTPairingTexts::ThisComputer());
}
