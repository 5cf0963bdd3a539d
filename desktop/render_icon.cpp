// Draws the PNG sizes of the application icon from its SVG at build time.
// The icon uses only flat-filled rect, circle and straight-line path elements,
// which is all this renderer reads; anything else is an error, so the SVG and
// the PNGs cannot drift apart unnoticed.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// A missing or non-numeric attribute reads as 0. So a rect without rx and ry gets square corners.
double number(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toDouble();
}

// "M x y L x y ... Z" with absolute coordinates.
bool parsePath(const QString &data, QPainterPath &path)
{
    // Splits on any run of whitespace or commas. For example, "M1,2 L3 4" gives the tokens M 1 2 L
    // 3 4.
    const QStringList tokens = data.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &command = tokens[i++];
        if (command == u"Z") {
            path.closeSubpath();
            continue;
        }
        // Any other command, including lowercase relative ones, rejects the whole path. So does an
        // M or L without two tokens after it.
        if ((command != u"M" && command != u"L") || i + 1 >= tokens.size())
            return false;
        // A token that is not a number becomes 0 instead of failing.
        const QPointF point(tokens[i].toDouble(), tokens[i + 1].toDouble());
        i += 2;
        if (command == u"M")
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means wrong usage, and 1 means any read, parse or write failure.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int size = QByteArray(argv[2]).toInt();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        // Read before the element kind is known, so that rect, circle and path share one check
        // below. The svg element ignores it.
        const QColor fill(attributes.value(QLatin1String("fill")).toString());
        if (name == u"svg") {
            // Only single spaces are split on. Commas or doubled spaces give the wrong count and
            // end the run.
            const QStringList box = attributes.value(QLatin1String("viewBox")).toString().split(u' ');
            if (box.size() != 4)
                return 1;
            // Maps the viewBox onto the square image. For example, viewBox "0 0 48 48" with size
            // 96 scales by 2 with no shift. Because scale comes first, the translation is in
            // viewBox units.
            painter.scale(size / box[2].toDouble(), size / box[3].toDouble());
            painter.translate(-box[0].toDouble(), -box[1].toDouble());
            continue;
        }
        QPainterPath path;
        if (name == u"rect") {
            path.addRoundedRect(number(attributes, "x"), number(attributes, "y"), number(attributes, "width"),
                                number(attributes, "height"), number(attributes, "rx"), number(attributes, "ry"));
        } else if (name == u"circle") {
            const double r = number(attributes, "r");
            path.addEllipse(QPointF(number(attributes, "cx"), number(attributes, "cy")), r, r);
        } else if (name == u"path") {
            if (!parsePath(attributes.value(QLatin1String("d")).toString(), path)) {
                std::fprintf(stderr, "unsupported path data\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "unsupported element %s\n", qPrintable(name.toString()));
            return 1;
        }
        // Checked after the element is built, so an unsupported element or bad path is reported
        // before a missing fill.
        if (!fill.isValid()) {
            std::fprintf(stderr, "element without a flat fill\n");
            return 1;
        }
        // The pen is off, so only the fill is drawn and no stroke widens the shapes.
        painter.fillPath(path, fill);
    }
    // A malformed document ends the loop with an error set. It is reported here instead of saving
    // a partial image.
    if (xml.hasError()) {
        std::fprintf(stderr, "%s\n", qPrintable(xml.errorString()));
        return 1;
    }
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
