// Makes assets/logo/keltora_logo_report.png, the built-in logo as the PDF report's header embeds
// it: the 512-pixel logo smoothly scaled to 300 pixels, as the report scales any larger logo. The
// report reads this file instead of decoding and scaling the large one every time; the report's
// tests check that its pixels are those the scaling gives. Run it again when the logo changes:
//   g++ -std=c++17 -fPIC tools/assets/scale_report_logo.cpp -o /tmp/scale_report_logo \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/scale_report_logo assets/logo/keltora_logo.png.PNG \
//       assets/logo/keltora_logo_report.png
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: scale_report_logo LOGO.png OUT.png\n", stderr);
        return 2;
    }
    const QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "%s is not a readable image\n", argv[1]);
        return 1;
    }
    const QImage scaled = logo.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
