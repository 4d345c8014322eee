#include "hydro_import_warnings_dialog.h"

#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "hydro/hydro_import.h"
#include "hydro/hydro_left_out_sheets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace keltora {

QDialog* showHydroImportWarningsText(QWidget* parent, const QString& details)
{
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("hydroImportWarnings"));
    dialog->setWindowTitle(QStringLiteral("Hydrostatic import warnings"));
    dialog->setAccessibleName(dialog->windowTitle());
    style::ensureApplicationStyleSheet();
    auto* layout = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* text = new QLabel(details);
    text->setObjectName(QStringLiteral("warningsText"));
    text->setWordWrap(true);
    text->setFixedWidth(560);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(theme::font(14));
    text->setAccessibleName(QStringLiteral("Hydrostatic import warnings"));
    scroll->setWidget(text);
    scroll->setFixedWidth(560 + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setMinimumHeight(std::min(360, text->sizeHint().height() + 8));
    layout->addWidget(scroll);
    // A sheet left out of a trimmed set is the user's to put back when the book is right.
    for (const HydroLeftOutSheet& left : leftOutSheetsToPutBack()) {
        const QString name = left.sheet.sheetName;
        auto* putBack = new QPushButton(QStringLiteral("Put the sheet \u201C%1\u201D back").arg(name), dialog);
        putBack->setObjectName(QStringLiteral("putBackSheet"));
        putBack->setAccessibleName(putBack->text());
        putBack->setToolTip(QStringLiteral("Use the sheet\u2019s table in the trimmed set after all"));
        putBack->setAutoDefault(false);
        QObject::connect(putBack, &QPushButton::clicked, putBack, [putBack, name] {
            if (putBackLeftOutSheet(name)) {
                putBack->setEnabled(false);
                putBack->setText(QStringLiteral("The sheet \u201C%1\u201D is back in the set").arg(name));
                putBack->setAccessibleName(putBack->text());
            }
        });
        layout->addWidget(putBack, 0, Qt::AlignLeft);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->open();
    return dialog;
}

QDialog* showHydroImportWarnings(QWidget* parent, const QStringList& warnings)
{
    return showHydroImportWarningsText(parent, hydroWarningsText(warnings));
}

} // namespace keltora
