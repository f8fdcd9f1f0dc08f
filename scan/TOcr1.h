#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace vellix {
class Prompter;
}

namespace vellix::scan {

/// The OCR notice, shown before the batch window while no OCR engine is installed: searchable
/// PDF files need the engine's language data. "Don't Show Again" (ticked at first) switches it
/// off for later runs.
class TTOcr : public QDialog
{
    Q_OBJECT
public:
    struct Deps
    {
        QString programFolder; ///< where "Vellix.ini" lives
        bool hideOcrNotice = false; ///< `HideOcrNotice` as the main window has it
        QString licenseAddress; ///< the engine's web page, behind the link label
        std::function<void(const QString &address)> openAddress;
        Prompter &prompter; ///< a failed settings write is told here
    };

    explicit TTOcr(Deps deps, QWidget *parent = nullptr);

    /// `HideOcrNotice` after the notice: the box's state once Continue was pressed.
    bool hideOcrNotice() const { return m_hide; }

    QCheckBox *checkBox() const { return m_checkBox; }
    QPushButton *continueButton() const { return m_continue; }
    QLabel *linkLabel() const { return m_link; }
    /// The notice text as the reader shows it.
    QString noticeText() const;

private:
    void Button1Click();

    Deps m_deps;
    bool m_hide = false;
    QTextBrowser *m_text = nullptr; // `wwDBRichEdit1`
    QLabel *m_link = nullptr; // `PJHotLabel1`
    QCheckBox *m_checkBox = nullptr; // `CheckBox1`
    QPushButton *m_continue = nullptr; // `Button1`
};

} // namespace vellix::scan
