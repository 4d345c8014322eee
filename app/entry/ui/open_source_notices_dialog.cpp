#include "open_source_notices_dialog.h"

#include "common/errors.h"
#include "common/ui/style_sheet.h"
#include "common/ui/theme.h"
#include "common/ui/widget_kit.h"
#include "entry/ui/open_source_components.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace keltora {

namespace {

QString heading(const OpenSourceComponent& component)
{
    return component.name + QStringLiteral(" ") + component.version + QStringLiteral(" \u2014 ") + component.licence;
}

} // namespace

QDialog* createOpenSourceNoticesDialog(QWidget* parent, const OpenSourceNotices& notices)
{
    const QString title = QStringLiteral("Open-source licences");
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("openSourceNoticesDialog"));
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    dialog->setModal(true);
    style::ensureApplicationStyleSheet();

    auto* about = new QLabel(notices.about, dialog);
    about->setObjectName(QStringLiteral("noticesAbout"));
    about->setWordWrap(true);
    about->setTextFormat(Qt::PlainText);
    about->setFont(theme::font(13));
    about->setAccessibleName(notices.about);

    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("componentList"));
    list->setAccessibleName(QStringLiteral("Open-source components"));
    list->setFont(theme::font(13));
    list->setFixedWidth(330);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const OpenSourceComponent& component : notices.components) {
        auto* item = new QListWidgetItem(
            component.name + QStringLiteral(" ") + component.version + QLatin1Char('\n') + component.licence, list);
        item->setToolTip(component.detail);
    }

    auto* name = new QLabel(dialog);
    name->setObjectName(QStringLiteral("componentHeading"));
    name->setFont(theme::font(16, true));
    name->setWordWrap(true);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* detail = new QLabel(dialog);
    detail->setObjectName(QStringLiteral("componentDetail"));
    detail->setFont(theme::font(13));
    detail->setWordWrap(true);
    kit::setTextColour(detail, theme::mutedText);
    auto* text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("licenceText"));
    text->setReadOnly(true);
    text->setFont(theme::font(12));
    text->setAccessibleName(QStringLiteral("Licence text"));

    // The dialog keeps its own copy of the notices: the caller's need not outlive it.
    const auto components = std::make_shared<const std::vector<OpenSourceComponent>>(notices.components);
    const auto show = [components, name, detail, text](int row) {
        if (row < 0 || row >= static_cast<int>(components->size()))
            return;
        const OpenSourceComponent& component = (*components)[static_cast<std::size_t>(row)];
        name->setText(heading(component));
        name->setAccessibleName(name->text());
        detail->setText(component.detail);
        detail->setAccessibleName(component.detail);
        text->setPlainText(component.licenceText);
        text->setAccessibleDescription(component.name + QStringLiteral(" licence"));
    };
    QObject::connect(list, &QListWidget::currentRowChanged, dialog, show);
    if (!notices.components.empty()) {
        list->setCurrentRow(0);
        show(0);
    }

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(name);
    right->addWidget(detail);
    right->addWidget(text, 1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    columns->addWidget(list);
    columns->addLayout(right, 1);

    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAccessibleName(close->text());
    close->setFont(theme::font(14, true));
    close->setDefault(true);
    close->setCursor(Qt::PointingHandCursor);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    closeRow->addStretch(1);

    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(14);
    outer->addWidget(about);
    outer->addLayout(columns, 1);
    outer->addLayout(closeRow);
    dialog->resize(980, 620);
    return dialog;
}

bool showOpenSourceNoticesDialog(QWidget* parent)
{
    const QPointer<QWidget> owner(parent);
    OpenSourceNotices notices;
    try {
        notices = readOpenSourceNotices();
    } catch (const OperationError& error) {
        std::fprintf(stderr, "keltora: %s\n", qPrintable(error.message()));
        return false;
    }
    if (parent && !owner)
        return false;
    QPointer<QDialog> dialog = createOpenSourceNoticesDialog(owner, notices);
    dialog->exec();
    delete dialog; // gone already if the parent went while the dialog was open
    return true;
}

} // namespace keltora
