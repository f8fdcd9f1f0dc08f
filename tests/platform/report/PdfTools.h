#pragma once

// The poppler-utils and zbar-tools programs the report tests read their PDFs back with.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace pdftools {

inline QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << qPrintable(program) << " did not finish";
        return {};
    }
    return p.readAllStandardOutput();
}

// A word of pdftotext -bbox in centimetres from the page's top-left corner.
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
};

inline std::vector<Word> words(const QString &pdf)
{
    const QString out = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> found;
    constexpr double cmPerPoint = 2.54 / 72;
    for (auto m = word.globalMatch(out); m.hasNext();) {
        const auto w = m.next();
        found.push_back({w.captured(5), w.captured(1).toDouble() * cmPerPoint,
            w.captured(2).toDouble() * cmPerPoint, w.captured(3).toDouble() * cmPerPoint,
            w.captured(4).toDouble() * cmPerPoint});
    }
    return found;
}

inline const Word *find(const std::vector<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// One page rendered in grey; a crop rectangle in pixels when width is not 0.
inline QImage render(const QString &pdf, int dpi, int page = 1, QRect crop = {})
{
    QStringList args {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
        QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
        QStringLiteral("-singlefile")};
    if (crop.width() > 0)
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
             << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
             << QStringLiteral("-H") << QString::number(crop.height());
    const QString stem = pdf + QStringLiteral(".r") + QString::number(dpi);
    run(QStringLiteral("pdftoppm"), args << pdf << stem);
    return QImage(stem + QStringLiteral(".pgm"));
}

// The symbols zbarimg reads in an image file, one per line, without their type.
inline QStringList decode(const QString &image)
{
    const QString out = QString::fromUtf8(
        run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), image}));
    QStringList symbols = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    symbols.sort();
    return symbols;
}

} // namespace pdftools
