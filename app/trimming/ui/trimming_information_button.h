#pragma once

#include <QDialog>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <vector>

namespace keltora {

class SurveyDocument;

// One reference of the calculation information: its title and the address of its document.
struct TrimmingReference
{
    QString title;
    QString address;
};

// The two reference sources, in the order the dialog lists them.
const std::vector<TrimmingReference>& trimmingReferences();

// "Final Trimming — Calculation Information": the method, its limits and the two sources,
// each with a "Copy source link" button.
class TrimmingInformationDialog : public QDialog
{
    Q_OBJECT
public:
    // `copied` is told when a link has been put on the clipboard while the dialog is open.
    TrimmingInformationDialog(std::function<void()> copied, QWidget* parent = nullptr);

private:
    std::function<void()> m_copied;
};

// The information icon of the trimming tab's title row.
class TrimmingInformationButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TrimmingInformationButton(SurveyDocument* document, QWidget* parent = nullptr);

    // The dialog opened by the last press, while it is open.
    TrimmingInformationDialog* dialog() const { return m_dialog; }

private:
    void openDialog();

    SurveyDocument* m_document;
    QPointer<TrimmingInformationDialog> m_dialog;
};

} // namespace keltora
