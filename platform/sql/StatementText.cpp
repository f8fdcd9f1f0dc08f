/*
 * Counts the statements in SQL text in a single scan that skips comments, quoted text and
 * dollar-quoted bodies, so that only bare semicolons end a statement.
 */
#include "platform/sql/StatementText_p.h"

namespace vellix::sql::detail {

namespace {

bool isTagChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

int statementCount(QStringView sql)
{
    int count = 0;
    bool content = false; // the current statement has more than blanks and comments
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u';') {
            // A semicolon closes a statement only if that statement held content: in "SELECT 1; ;"
            // the second semicolon adds nothing, giving 1.
            count += content ? 1 : 0;
            content = false;
            ++i;
            continue;
        }
        if (!c.isSpace())
            content = true;
        // Content is marked before this check, so a statement made only of a quoted literal still
        // counts. An unclosed quote runs to the end of the text.
        if (c == u'\'' || c == u'"' || c == u'[') {
            // A doubled closing quote stands for itself inside the quoted text.
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        if (c == u'$') {
            qsizetype j = i + 1;
            // Tag characters are letters and underscores, and a digit stops the scan. A parameter
            // like $1 therefore fails the closing-$ test and is passed over as one character.
            while (j < n && isTagChar(sql[j]) && !sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == u'$') {
                const QStringView tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                // The body ends at the next copy of the same tag, such as $$ or $fn$; an unclosed
                // body runs to the end of the text.
                i = end < 0 ? n : end + tag.size();
                continue;
            }
        }
        ++i;
    }
    // Text after the last semicolon counts as one more statement if it held content.
    return count + (content ? 1 : 0);
}

} // namespace vellix::sql::detail
