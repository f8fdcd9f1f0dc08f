#pragma once

#include "app/AgreementChoice.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextBrowser;

namespace vellix {

class Prompter;

// The service agreement, as rich text.
QString agreementHtml();

// The agreement dialog: the user accepts the service agreement or ends the run. The caller
// acts on the result (accepted: the open count starts again; declined: the run ends).
class TShowLicense : public QDialog
{
    Q_OBJECT
public:
    enum class Result { Accepted, Declined };

    // Shows the dialog modally, centred on the desktop, and returns the user's choice.
    static Result run(QWidget *parent, Prompter &prompter);

    explicit TShowLicense(Prompter &prompter, QWidget *parent = nullptr);

    // Declined until Continue closes the dialog.
    Result agreementResult() const { return m_result; }

    QTextBrowser *AgreementText = nullptr;
    QCheckBox *CheckBox1 = nullptr; // I accept the agreement
    QCheckBox *CheckBox2 = nullptr; // I do not accept the agreement
    QPushButton *Button1 = nullptr; // Continue
    QPushButton *Button2 = nullptr; // Exit

public slots:
    void CheckBox1Click(bool checked);
    void CheckBox2Click(bool checked);
    void Button1Click();
    void Button2Click();
    // Escape counts as Exit.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showChoice();

    Prompter &m_prompter;
    AgreementChoice m_choice;
    Result m_result = Result::Declined;
    bool m_declining = false;
};

} // namespace vellix
