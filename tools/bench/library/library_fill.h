#pragma once

// The benchmarks' big library: 1,000 vessels of 20 surveys each.
#include "library/survey_for_library.h"
#include "library/vessel_library.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace keltora::bench {

// 1,000 vessels of 20 surveys each, every survey the worked example's file with a voyage of its
// own, written in one transaction (the library itself writes one survey a transaction).
inline void fillLibrary(const QString& path, const QByteArray& example)
{
    VesselLibrary::open(parseLibraryAddress(path)).reset();
    const SurveyForLibrary read = surveyForLibrary(example, {}, QDate(2026, 1, 1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery query(db);
    query.exec(QStringLiteral("BEGIN"));
    QSqlQuery vessel(db);
    vessel.prepare(QStringLiteral("INSERT INTO vessels (name, name_key, imo_number, call_sign, members, model_name, "
                                  "revision, edited_by, edited_at) VALUES (?, ?, NULL, '', ?, '', 1, 'bench', ?) "
                                  "RETURNING id"));
    QSqlQuery survey(db);
    survey.prepare(QStringLiteral("INSERT INTO surveys (vessel_id, survey_date, port, voyage, operation, "
                                  "initial_figures, final_figures, cargo, constant_weight, file, recorded_by, "
                                  "recorded_at, file_sha256) VALUES (?, ?, 'Rotterdam', ?, 'loading', ?, ?, ?, ?, ?, "
                                  "'bench', ?, ?)"));
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    for (int v = 0; v < 1000; ++v) {
        const QString name = QStringLiteral("MV Bench %1").arg(v, 4, 10, QLatin1Char('0'));
        vessel.addBindValue(name);
        vessel.addBindValue(name.toLower());
        vessel.addBindValue(QString::fromUtf8(read.vessel.members));
        vessel.addBindValue(now);
        vessel.exec();
        vessel.next();
        const qint64 id = vessel.value(0).toLongLong();
        vessel.finish();
        for (int s = 0; s < 20; ++s) {
            QByteArray file = example;
            file.replace("\"V-2024-01\"", QStringLiteral("\"V-%1-%2\"").arg(v).arg(s).toUtf8());
            survey.addBindValue(id);
            survey.addBindValue(QDate(2025, 1, 1).addDays(s * 15).toString(Qt::ISODate));
            survey.addBindValue(QStringLiteral("V-%1-%2").arg(v).arg(s));
            survey.addBindValue(QString::fromUtf8(read.survey.initialFigures));
            survey.addBindValue(QString::fromUtf8(read.survey.finalFigures));
            survey.addBindValue(read.survey.cargo);
            survey.addBindValue(*read.survey.constant + s);
            survey.addBindValue(file);
            survey.addBindValue(now);
            survey.addBindValue(
                QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()));
            if (!survey.exec()) {
                std::fprintf(stderr, "bench_library: %s\n", qPrintable(survey.lastError().text()));
                std::exit(1);
            }
        }
    }
    query.exec(QStringLiteral("COMMIT"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace keltora::bench
