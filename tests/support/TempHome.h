#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vellix::test {

// A fresh program folder per test, removed afterwards; never the working directory.
class TempHome
{
public:
    TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Runs a built program with arguments and returns its exit code; output goes to the two strings.
int runProgram(const QString &program, const QStringList &args, QString *out = nullptr,
    QString *err = nullptr, int timeoutMs = 30000);

// A file's bytes; "(unreadable)" when it cannot be read.
QByteArray fileBytes(const QString &path);

inline QString tablesExe()
{
    return QStringLiteral(VELLIX_TABLES_EXE);
}
inline QString vellixExe()
{
    return QStringLiteral(VELLIX_EXE);
}

} // namespace vellix::test
