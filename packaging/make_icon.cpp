// Draws the program's icon as PNG files for the icon theme sizes.
//   rq7700-icon OUTPUT_DIR SIZE...   writes OUTPUT_DIR/SIZExSIZE/rq7700.png
// The shapes are those of rq7700.svg, in its 256-unit frame.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

namespace {

// Draws the icon at size by size pixels in the 256-unit frame, scaled by size/256; at size 48 the
// scale is 0.1875, so the 224-unit rounded square covers 42 pixels.
QImage icon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Only the rounded square is painted, so its corners must start transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient sky(0, 16, 0, 240);
    sky.setColorAt(0, QColor("#1d4e89"));
    sky.setColorAt(1, QColor("#0f2c52"));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(16, 16, 224, 224), 40, 40);

    p.setPen(QPen(QColor("#d9d9d9"), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(196, 100), QPointF(196, 48));
    p.setPen(QPen(QColor("#ffd24a"), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: each ring draws -50° to 50° (right side) and
    // 130° to 230° (left side) around the mast top at (196, 48).
    for (const double r : {18.0, 32.0}) {
        const QRectF box(196 - r, 48 - r, 2 * r, 2 * r);
        p.drawArc(box, -50 * 16, 100 * 16);
        p.drawArc(box, 130 * 16, 100 * 16);
    }

    p.setPen(QPen(QColor("#d9d9d9"), 4));
    p.setBrush(QColor("#2b2b2b"));
    p.drawRoundedRect(QRectF(40, 100, 176, 100), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#9be36a"));
    p.drawRoundedRect(QRectF(56, 116, 100, 40), 6, 6);
    p.setBrush(QColor("#1f3d12"));
    for (const int x : {66, 95, 124}) p.drawRect(QRectF(x, 130, 22, 12));
    p.setPen(QPen(QColor("#555555"), 4));
    p.setBrush(QColor("#c8c8c8"));
    p.drawEllipse(QPointF(184, 150), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#6e6e6e"));
    for (const int x : {56, 83, 110, 137}) p.drawRoundedRect(QRectF(x, 170, 20, 12), 3, 3);
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: rq7700-icon OUTPUT_DIR SIZE...\n");
        return 2;
    }
    // Sizes are handled in order; the first bad size or failed write stops the run, leaving
    // earlier sizes written.
    for (int i = 2; i < argc; ++i) {
        // Text that is not a number gives 0, which the range check rejects.
        const int size = QString(argv[i]).toInt();
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "rq7700-icon: bad size %s\n", argv[i]);
            return 2;
        }
        // "%2x%2" uses the size twice, so "out" with size 32 gives "out/32x32".
        const QString dir = QString("%1/%2x%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = dir + "/rq7700.png";
        // The icon is drawn only once its folder exists; mkpath also succeeds when the folder is
        // already there.
        if (!QDir().mkpath(dir) || !icon(size).save(file, "PNG")) {
            std::fprintf(stderr, "rq7700-icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
