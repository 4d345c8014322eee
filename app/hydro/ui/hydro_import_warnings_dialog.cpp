#include "hydro_import_warnings_dialog.h"

#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "hydro/hydro_import.h"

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
