#pragma once

#include <QMainWindow>

class QMdiArea;

namespace vellix {

// The MDI frame that hosts every task window.
class TMainMenu : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainMenu(const QString &programFolder, QWidget *parent = nullptr);

    const QString &programFolder() const { return m_programFolder; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

private:
    QString m_programFolder;
    QMdiArea *m_mdiArea = nullptr;
};

} // namespace vellix
