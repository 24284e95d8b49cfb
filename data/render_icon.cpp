// Renders the application's SVG icon at the given sizes, at build time, into a C++ file of raw
// ARGB pixels, so that the program's window icon needs no image decoder when it starts. The file
// defines WindowIconSizes[], an array of WindowIconSize {size, pixels}, which its includer declares.
//   brw_render_icon ICON.svg OUT.inc SIZE...
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUT.inc SIZE...\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QByteArray out = "// Made from " + QByteArray(argv[1]).mid(QByteArray(argv[1]).lastIndexOf('/') + 1) +
                     " by brw_render_icon at build time: ARGB pixels row by row.\n";
    QByteArray table = "const WindowIconSize WindowIconSizes[] = {\n";
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        QImageReader reader(QString::fromLocal8Bit(argv[1]));
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (size <= 0 || image.isNull()) {
            std::fprintf(stderr, "%s: cannot render %s at %s: %s\n", argv[0], argv[1], argv[i],
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QByteArray name = "WindowIcon" + QByteArray::number(size);
        out += "const uint32_t " + name + "[] = {\n";
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) out += "0x" + QByteArray::number(row[x], 16) + "u,";
            out += "\n";
        }
        out += "};\n";
        table += "    {" + QByteArray::number(size) + ", " + name + "},\n";
    }
    out += table + "};\n";
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
