#pragma once

#include <QDialog>

class QLabel;

namespace vellix::manifest {

/// The "Report Status" window shown while a job draws its pages.
class ReportStatus : public QDialog
{
    Q_OBJECT
public:
    enum class Stage { Generating, Printing };

    explicit ReportStatus(Stage stage, QWidget *parent = nullptr);
    /// Shows the page the job has reached.
    void pageStarted(int page);
    QString text() const;

private:
    Stage m_stage;
    QLabel *m_text;
};

} // namespace vellix::manifest
