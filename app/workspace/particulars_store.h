#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QString>

#include <memory>
#include <stdexcept>

namespace keltora {

// The store keeps the sixteen particulars of the last save, a few kB, and compacts itself as it
// goes; a data file over these bounds is not one Keltora wrote and is refused as it is.
constexpr qint64 maxStoreBytes = qint64(16) << 20;
constexpr qint64 maxStoreFrames = 200'000;

// Why a store could not be opened; lockedByAnother tells a second instance apart.
class StoreOpenError : public std::runtime_error
{
public:
    StoreOpenError(const QString& message, bool lockedByAnother);
    QString message() const { return m_message; }
    bool lockedByAnother() const { return m_lockedByAnother; }

private:
    QString m_message;
    bool m_lockedByAnother;
};

// The small key-value store "surveys": frames appended to a data file, each with a CRC-32,
// a lock file while open, and compaction into a temporary file. Opening never refuses for a lock
// that no running instance on this machine holds (an empty lock file left by a power cut, one
// written by another machine or under another host name, one of a process that is gone), and a
// damaged data file is copied aside as "<name>.damaged.store" before it is cut.
class ParticularsStore
{
public:
    // Opens (creating the folder and files) the store `name` in `folder`; throws StoreOpenError:
    // lockedByAnother() when a running instance on this machine holds the store, otherwise the
    // store cannot be used this time (a full disk, a folder that cannot be written, a damaged
    // file that cannot be copied aside) and nothing was changed.
    static std::unique_ptr<ParticularsStore> open(
        const QString& folder, const QString& name = QStringLiteral("surveys"));
    ~ParticularsStore(); // closes: unlocks and deletes the lock file

    ParticularsStore(const ParticularsStore&) = delete;
    ParticularsStore& operator=(const ParticularsStore&) = delete;

    // Appends one text frame; returns false when the write failed (the previous entry stays).
    bool put(const QString& key, const QString& value);

    // The current entries (the application never reads them back; tests and tools do).
    bool contains(const QString& key) const;
    QString value(const QString& key) const;
    qsizetype entryCount() const;

    QString dataFilePath() const;
    QString lockFilePath() const;
    QString compactionFilePath() const;
    QString damagedFilePath() const; // the copy of a damaged data file, kept before it was cut

    // What the opening repaired, in the user's words, for one message (empty when nothing was).
    QString openingNotice() const;

    // The frame bytes of one text entry (length, key type 1, key, value type 4, value, CRC-32).
    static QByteArray textFrame(const QString& key, const QString& value);

private:
    ParticularsStore(QString folder, QString name);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace keltora
