#pragma once

#include <QFile>
#include <QList>

#include <functional>

namespace vellix::test {

// The other values one byte is changed to: each single bit flipped, all bits flipped, and the
// values that records and headers are made of.
inline QList<char> changesOf(char byte)
{
    QList<char> out;
    for (int bit = 0; bit < 8; ++bit)
        out.append(char(byte ^ (1 << bit)));
    out.append(char(~byte));
    for (const char v : {'\0', ' ', '*', 'T', '0', '\x1A', '\x0D'}) {
        if (v != byte && !out.contains(v))
            out.append(v);
    }
    return out;
}

// Changes each byte of the file in turn to each of changesOf() and calls `check` on every changed
// file, which returns false to stop. The bytes are changed in place, as rewriting the whole file
// each time waits for the disk, and the file is left as it was. Returns the number of changed
// files checked, or -1 when the file cannot be changed.
inline int forEachChangedByte(
    const QString &path, const std::function<bool(qsizetype, char)> &check)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    const QByteArray good = file.readAll();
    int tried = 0;
    for (qsizetype at = 0; at < good.size(); ++at) {
        bool go = true;
        for (const char changed : changesOf(good[at])) {
            if (!file.seek(at) || !file.putChar(changed) || !file.flush())
                return -1;
            ++tried;
            if (!(go = check(at, changed)))
                break;
        }
        if (!file.seek(at) || !file.putChar(good[at]) || !file.flush())
            return -1;
        if (!go)
            break;
    }
    return tried;
}

} // namespace vellix::test
