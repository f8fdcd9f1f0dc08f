#include "app/MainMenu1.h"

#include <QApplication>
#include <QMdiArea>

namespace vellix {

TMainMenu::TMainMenu(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_programFolder(programFolder)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(QApplication::applicationDisplayName());
    setCentralWidget(m_mdiArea);
    resize(1024, 700);
}

} // namespace vellix
