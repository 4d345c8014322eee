#pragma once

#include "library/library_address.h"
#include "library/library_password.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace keltora {

// "Vessel library settings": the user's own library file, or a team's PostgreSQL server (host,
// port, database, user, "Require TLS"). A password typed here goes to the system's keychain and
// nowhere else; the choice takes effect at the next start.
class LibrarySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LibrarySettingsDialog(QWidget* parent = nullptr);

    QRadioButton* ownFileChoice() const { return m_ownFile; }
    QRadioButton* serverChoice() const { return m_server; }
    QLineEdit* hostField() const { return m_host; }
    QSpinBox* portField() const { return m_port; }
    QLineEdit* databaseField() const { return m_database; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* requireTlsBox() const { return m_requireTls; }
    QLabel* messageLabel() const { return m_message; }

    // The address the fields give (the own file when a server's host, database or user is missing).
    LibraryAddress address() const;

    void accept() override;

    // Where a typed password goes: the system's keychain (tests hand in their own store). Returns
    // the reason it could not be kept, or an empty text.
    using PasswordStore = std::function<QString(const LibraryAddress& address, const QString& password)>;
    void setPasswordStore(PasswordStore store) { m_passwordStore = std::move(store); }

private:
    void showChoice();

    QRadioButton* m_ownFile;
    QRadioButton* m_server;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_requireTls;
    QLabel* m_message;
    PasswordStore m_passwordStore = storeKeychainLibraryPassword;
};

} // namespace keltora
