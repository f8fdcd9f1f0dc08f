#pragma once

#include <QString>
#include <QStringView>

namespace vellix {

/// Which control characters a box takes as part of what is typed into it.
enum class TypedBox {
    SingleLine, ///< none
    LineBreaks, ///< carriage return and line feed
    LineBreaksAndTab, ///< carriage return, line feed and tab
};

/// True when text holds a C0 control character (U+0000 to U+001F, NUL included) that a box of
/// this kind does not take. Such characters are refused where a value is typed: the host cannot
/// store a NUL, and a stored tab or line break shifts every printed line that shows the value.
bool HasControlCharacter(QStringView text, TypedBox box = TypedBox::SingleLine);

/// The text with every C0 control character, tabs and line breaks included, drawn as a blank.
QString BlankControlCharacters(QString text);

} // namespace vellix
