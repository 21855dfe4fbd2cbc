// Draws the program's own pictures at build time: the splash pictures of both languages
// and the main window's background tiles.
//   rq7700-pictures OUTPUT_DIR
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Paints a 480 by 300 picture: a dark-blue vertical gradient, arcs around the antenna top near
// (380, 110), a light rounded radio body with a dark window, then three text lines at x 28 in
// falling sizes of 40, 20 and 14 pixels.
QImage splash(const QString& title, const QString& subtitle, const QString& line) {
    QImage img(480, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, img.height());
    sky.setColorAt(0, QColor(18, 52, 104));
    sky.setColorAt(1, QColor(6, 20, 46));
    p.fillRect(img.rect(), sky);
    // Radio waves from an antenna at the right.
    p.setPen(QPen(QColor(120, 170, 230, 90), 3));
    // Radii 40, 76, 112 and so on up to 256 give seven arcs. Angles are in sixteenths of a degree,
    // so the start at -40 degrees and the 80 degree span open to the right; arcs wider than the
    // picture are clipped.
    for (int r = 40; r < 260; r += 36) p.drawArc(QRectF(380 - r, 110 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    p.setPen(QPen(QColor(220, 230, 240), 4));
    p.drawLine(380, 60, 380, 160);
    p.setBrush(QColor(220, 230, 240));
    // The pen is cleared so that the body and its window fill without an outline.
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(340, 160, 80, 96), 8, 8);
    p.setBrush(QColor(18, 52, 104));
    p.drawRect(QRectF(352, 172, 56, 26));

    p.setPen(Qt::white);
    QFont f("Sans");
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(28, 60, 320, 50), Qt::AlignLeft | Qt::AlignVCenter, title);
    f.setPixelSize(20);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(28, 112, 320, 30), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(170, 190, 215));
    p.drawText(QRect(28, 240, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, line);
    return img;
}

// Lines a little lighter and a dot a little darker than the base keep the pattern faint for any
// base colour passed.
QImage background(QColor base) {
    // A one-pixel border, then a soft diagonal pattern that tiles without seams.
    QImage img(66, 66, QImage::Format_RGB32);
    img.fill(base);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(base.lighter(108), 2));
    // k runs from -64 to 64 in steps of 16, giving nine 45 degree lines; shifting them past both
    // edges also fills the corners that one unshifted diagonal would leave bare.
    for (int k = -64; k <= 64; k += 16) p.drawLine(1 + k, 1, 65 + k, 65);
    p.setPen(Qt::NoPen);
    p.setBrush(base.darker(106));
    p.drawEllipse(QPointF(33, 33), 5, 5);
    return img;
}

bool save(const QImage& img, const QString& path) {
    // Saves at quality 92 of 100. A failure is reported on stderr and returns false, so main can
    // still try the remaining pictures.
    if (img.save(path, "JPG", 92)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // This must be set before QGuiApplication is constructed, so that painting and fonts work with
    // no display attached.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates OUTPUT_DIR and its PIC subfolder, which must exist before the tiles are saved
    // there.
    QDir().mkpath(out + "/PIC");
    bool ok = save(splash("RQ-7700", "Programmer", "Omvarde 10 m transceiver"), out + "/StartE.jpg");
    // The &= chain keeps going after a failure, so every picture is attempted and the exit code is
    // 1 if any one failed.
    ok &= save(splash("RQ-7700", QString::fromUtf8("写频软件"), QString::fromUtf8("Omvarde 10 米对讲机")),
               out + "/StartC.jpg");
    ok &= save(background(QColor(96, 112, 136)), out + "/PIC/BK_1.jpg");
    ok &= save(background(QColor(104, 120, 128)), out + "/PIC/BK_2.jpg");
    return ok ? 0 : 1;
}
