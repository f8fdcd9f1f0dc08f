/*
 * PrintTo overloads that gtest picks up for QString, QStringList and ShownPrompt, so failed
 * comparisons show readable text.
 */
#pragma once

#include "tests/support/ScriptedPrompter.h"

#include <QString>
#include <QStringList>
#include <ostream>

using namespace Qt::StringLiterals;

// Readable gtest output for the Qt and prompt types these tests compare.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '['
        << list.join(u"\", \""_s).prepend(QLatin1Char('"')).append(QLatin1Char('"')).toStdString()
        << ']';
}

namespace vellix {
// Prints the kind as its integer value, then caption, text and initial, each in quotes.
inline void PrintTo(const ShownPrompt &prompt, std::ostream *os)
{
    *os << '{' << int(prompt.kind) << ", \"" << prompt.caption.toStdString() << "\", \""
        << prompt.text.toStdString() << "\", \"" << prompt.initial.toStdString() << "\"}";
}
} // namespace vellix
