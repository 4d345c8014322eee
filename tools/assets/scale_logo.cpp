// Makes the smaller copies of the logo the programs read instead of decoding and scaling the
// 512-pixel one every time: smoothly scaled to fit SIZE pixels, as the PDF report scales any
// larger logo.
//   assets/logo/keltora_logo_report.png  300 pixels, what the report's header embeds (the report's
//                                        tests check its pixels are those the scaling gives)
//   assets/logo/keltora_logo_title.png   128 pixels, drawn at 42 in the title bar
// Run it again when the logo changes:
//   g++ -std=c++17 -fPIC tools/assets/scale_logo.cpp -o /tmp/scale_logo $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/scale_logo assets/logo/keltora_logo.png.PNG assets/logo/keltora_logo_report.png 300
//   QT_QPA_PLATFORM=offscreen /tmp/scale_logo assets/logo/keltora_logo.png.PNG assets/logo/keltora_logo_title.png 128
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4 || std::atoi(argv[3]) <= 0) {
        std::fputs("usage: scale_logo LOGO.png OUT.png SIZE\n", stderr);
        return 2;
    }
    const QImage logo(QString::fromLocal8Bit(argv[1]));
    if (logo.isNull()) {
        std::fprintf(stderr, "%s is not a readable image\n", argv[1]);
        return 1;
    }
    const int size = std::atoi(argv[3]);
    const QImage scaled = logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
