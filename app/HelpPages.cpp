#include "app/HelpPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vellix::help {

QString pageFileName(int contextId)
{
    return QString::number(contextId) + QStringLiteral(".html");
}

QString pagePath(int contextId, const QString &programFolder)
{
    const QString name = pageFileName(contextId);
    QStringList folders;
    if (!programFolder.isEmpty())
        folders << QDir(programFolder).filePath(QStringLiteral("help"));
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
    for (const QString &folder : folders) {
        const QFileInfo page(QDir(folder).filePath(name));
        if (page.isFile())
            return page.absoluteFilePath();
    }
    return {};
}

QString missingPageText(int contextId)
{
    return QStringLiteral("No help page for topic %1 is installed.").arg(contextId);
}

} // namespace vellix::help
