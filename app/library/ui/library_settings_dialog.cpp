/*
 * Shows the saved choice of library and, on Save, checks and stores it. The constructor fills the
 * fields from savedLibraryAddress(), showChoice() follows the server button, and address() turns
 * the fields back into a LibraryAddress. Only accept() writes: first a typed password through the
 * replaceable store, then the address through saveLibraryAddress(). address() leaves the password
 * out, so it does not reach the preferences, and the field starts empty each time.
 */
#include "library_settings_dialog.h"

#include "library/library_password.h"
#include "library/library_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace keltora {

namespace {

// Returns the field with its own type, so that it can be named inside the constructor's
// initialiser list.
template<typename Field>
Field* named(Field* field, const QString& name)
{
    field->setAccessibleName(name);
    return field;
}

} // namespace

LibrarySettingsDialog::LibrarySettingsDialog(QWidget* parent)
    : QDialog(parent)
    , m_ownFile(new QRadioButton(QStringLiteral("My own library file"), this))
    , m_server(new QRadioButton(QStringLiteral("A team server (PostgreSQL)"), this))
    , m_host(named(new QLineEdit(this), QStringLiteral("Host")))
    , m_port(named(new QSpinBox(this), QStringLiteral("Port")))
    , m_database(named(new QLineEdit(this), QStringLiteral("Database")))
    , m_user(named(new QLineEdit(this), QStringLiteral("User")))
    , m_password(named(new QLineEdit(this), QStringLiteral("Password")))
    , m_requireTls(new QCheckBox(QStringLiteral("Require TLS"), this))
    , m_message(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Vessel library settings"));
    setAccessibleName(windowTitle());
    m_ownFile->setAccessibleName(m_ownFile->text());
    m_server->setAccessibleName(m_server->text());
    m_requireTls->setAccessibleName(m_requireTls->text());
    // Must come before setValue() below: a spin box starts with a range of 0 to 99 and would cut
    // 5432 down to 99.
    m_port->setRange(1, 65535);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("kept in the system\u2019s keychain"));
    m_message->setWordWrap(true);
    // Failure texts are shown as they stand, so a "<" in one is not taken for markup.
    m_message->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_ownFile);
    layout->addWidget(new QLabel(QDir::toNativeSeparators(defaultLibraryPath()), this));
    layout->addWidget(m_server);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Host"), m_host);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Database"), m_database);
    form->addRow(QStringLiteral("User"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QString(), m_requireTls);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("The library chosen here is opened at the next start."), this));
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Save runs the override, which closes the dialog only when it reaches QDialog::accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &LibrarySettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LibrarySettingsDialog::reject);

    const LibraryAddress saved = savedLibraryAddress();
    const bool server = saved.kind == LibraryAddress::Kind::postgresql;
    (server ? m_server : m_ownFile)->setChecked(true);
    m_host->setText(saved.host);
    m_port->setValue(saved.port);
    m_database->setText(saved.database);
    m_user->setText(saved.user);
    m_requireTls->setChecked(saved.requireTls);
    // Watching one button is enough, as radio buttons with the same parent exclude each other.
    connect(m_server, &QRadioButton::toggled, this, &LibrarySettingsDialog::showChoice);
    // The button was set before the connection was made, so the fields' first state needs a direct
    // call.
    showChoice();
}

void LibrarySettingsDialog::showChoice()
{
    // The fields are only disabled, not cleared, so text typed for a server survives a switch to
    // the own file and back.
    const bool server = m_server->isChecked();
    for (QWidget* field :
        std::initializer_list<QWidget*> {m_host, m_port, m_database, m_user, m_password, m_requireTls})
        field->setEnabled(server);
}

LibraryAddress LibrarySettingsDialog::address() const
{
    LibraryAddress address;
    if (!m_server->isChecked()) {
        // Whatever stands in the server fields is ignored for the own file.
        address.path = defaultLibraryPath();
        return address;
    }
    address.kind = LibraryAddress::Kind::postgresql;
    address.host = m_host->text().trimmed();
    address.port = m_port->value();
    address.database = m_database->text().trimmed();
    address.user = m_user->text().trimmed();
    address.requireTls = m_requireTls->isChecked();
    return address;
}

void LibrarySettingsDialog::accept()
{
    const LibraryAddress chosen = address();
    // Each refusal returns before anything reaches the preferences, and the dialog stays open with
    // the reason shown. The texts were trimmed, so blanks count as missing.
    if (chosen.kind == LibraryAddress::Kind::postgresql
        && (chosen.host.isEmpty() || chosen.database.isEmpty() || chosen.user.isEmpty())) {
        m_message->setText(QStringLiteral("A server needs its host, its database and a user."));
        return;
    }
    // An empty password field means no change: the store is not called, so an entry kept earlier
    // stays as it is.
    if (chosen.kind == LibraryAddress::Kind::postgresql && !m_password->text().isEmpty()) {
        const QString failure = m_passwordStore(chosen, m_password->text());
        // Cleared whether or not it was kept, so another attempt needs it typed again; Save with
        // the field empty goes on without storing one.
        m_password->clear();
        if (!failure.isEmpty()) {
            // Nothing is kept elsewhere instead: the server's client may still read ~/.pgpass.
            m_message->setText(QStringLiteral("The password could not be kept in the keychain: ") + failure);
            return;
        }
    }
    // Comes after the password, so a failed store leaves the earlier choice in place.
    saveLibraryAddress(chosen);
    QDialog::accept();
}

} // namespace keltora
