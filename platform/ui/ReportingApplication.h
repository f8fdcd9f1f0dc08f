#pragma once

#include <QApplication>
#include <memory>

namespace vellix {

class Prompter;
class QtPrompter;

/// The application object: an exception escaping an event handler or slot does not end the
/// program. The exception is appended to the crash report and shown as a warning, and the
/// event loop goes on.
class ReportingApplication : public QApplication
{
public:
    ReportingApplication(int &argc, char **argv);
    ~ReportingApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    /// Where the warnings go; nullptr restores the real message boxes. Not owned.
    void setPrompter(Prompter *prompter);
    Prompter &prompter();

private:
    std::unique_ptr<QtPrompter> m_boxes;
    Prompter *m_prompter = nullptr;
};

} // namespace vellix
