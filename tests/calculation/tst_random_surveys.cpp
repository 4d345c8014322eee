#include "calculation/survey_calculation.h"
#include "random_surveys.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace keltora;
using namespace keltora::test;

namespace {

// The jobs of the check; each gives its initial survey and, when that succeeds, its final one.
constexpr int jobCount = 2000;
constexpr std::uint64_t seed = 20270103;

// Written with KELTORA_WRITE_RANDOM_SURVEYS=1 from the calculation the figures must keep.
const QString referencePath = QStringLiteral(KELTORA_SOURCE_DIR "/tests/calculation/random_surveys_reference.txt");

void addNumber(QCryptographicHash& hash, double value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    hash.addData(QByteArrayView(bytes, sizeof bytes));
}

void addText(QCryptographicHash& hash, const QString& text)
{
    hash.addData(text.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
}

QByteArray shortDigest(QCryptographicHash& hash)
{
    return hash.result().toHex().left(12);
}

bool isComparison(const ResultFigure& figure)
{
    return figure.member == &SurveyResults::evenKeelDisplacement || figure.member == &SurveyResults::methodDifference;
}

// Every figure of the outcome but the even-keel comparison, bit for bit: the failure, the
// results, the cargo and the tank lines.
QByteArray figuresDigest(const SurveyCalculation& outcome)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addText(hash, outcome.failure);
    for (const ResultFigure& figure : resultFigures()) {
        if (!isComparison(figure))
            addNumber(hash, outcome.results.*figure.member);
    }
    addText(hash, outcome.results.heelSide);
    addText(hash, methodName(outcome.results.method));
    addNumber(hash, outcome.cargoWeight.value_or(-1.0e300));
    for (const TankLineFigures& line : outcome.tanks.lines) {
        addText(hash, line.tank);
        for (double value : {line.reading, line.sounding, line.volume, line.density, line.weight})
            addNumber(hash, value);
    }
    for (double subtotal : outcome.tanks.subtotals)
        addNumber(hash, subtotal);
    addNumber(hash, outcome.tanks.total);
    return shortDigest(hash);
}

// What the even-keel table gives: the comparison, the LCF cells derived in it (with trimmed
// tables the even-keel table is read for the comparison only), and the diagnostic lines.
QByteArray comparisonDigest(const SurveyCalculation& outcome)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addNumber(hash, outcome.results.evenKeelDisplacement);
    addNumber(hash, outcome.results.methodDifference);
    for (const LcfCell& cell : outcome.derivedLcf)
        addText(hash, QString::number(cell.row) + u'=' + cell.text);
    for (const QString& line : outcome.diagnostics)
        addText(hash, line);
    return shortDigest(hash);
}

// The last bits of the heel hang on the platform's arc tangent, which is not the same on every
// C library: the reference holds for a platform whose arc tangent gives these bits.
QByteArray mathFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int i = -5000; i <= 5000; ++i)
        addNumber(hash, std::atan(i * 1.0e-6 + i * i * 1.0e-13));
    return shortDigest(hash);
}

struct Record
{
    QByteArray figures;
    QByteArray comparison;
    bool succeeded = false;
    QString failure;
    // Refused by a lookup in a hydrostatic table (its range, its MTC half a metre away...).
    bool tableRefusal() const { return failure.contains(QLatin1String("ydrostatic")); }
};

// "ok", "table" for a refusal by a table lookup, else "fail".
QString status(const Record& record)
{
    return record.succeeded     ? QStringLiteral("ok")
        : record.tableRefusal() ? QStringLiteral("table")
                                : QStringLiteral("fail");
}

struct Job
{
    bool trimmed = false;
    bool hasTrimZero = false;
};

// The outcome of every survey, keyed "job.i" and "job.f", and what each job's tables are.
QMap<QString, Record> calculateAll(std::vector<Job>& jobs)
{
    QMap<QString, Record> records;
    SurveyDice dice(seed);
    for (int index = 0; index < jobCount; ++index) {
        SurveySnapshot snapshot = randomSurvey(dice);
        Job job;
        job.trimmed = snapshot.hasTrimmedTables();
        if (job.trimmed) {
            for (const TrimmedHydroTable& table : *snapshot.trimmedTables)
                job.hasTrimZero = job.hasTrimZero || table.trim == 0.0;
        }
        jobs.push_back(job);
        for (Survey survey : {Survey::initial, Survey::final}) {
            const SurveyCalculation outcome = calculateSurvey(snapshot, survey);
            records.insert(
                QString::number(index) + (survey == Survey::initial ? QStringLiteral(".i") : QStringLiteral(".f")),
                {figuresDigest(outcome), comparisonDigest(outcome), outcome.succeeded(), outcome.failure});
            if (!outcome.succeeded())
                break;
            storeCalculation(snapshot, survey, outcome);
        }
    }
    return records;
}

QMap<QString, Record> readReference(QByteArray& fingerprint)
{
    QMap<QString, Record> records;
    QFile file(referencePath);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        const QStringList parts = line.split(u' ');
        if (parts.size() == 3 && parts[0] == QLatin1String("#") && parts[1] == QLatin1String("atan")) {
            fingerprint = parts[2].toLatin1();
            continue;
        }
        if (parts.size() < 4)
            continue;
        // Of a failure only whether a table lookup refused is kept.
        Record record {parts[1].toLatin1(), parts[2].toLatin1(), parts[3] == QLatin1String("ok"),
            parts[3] == QLatin1String("table") ? QStringLiteral("a hydrostatic table lookup") : QString()};
        records.insert(parts[0], record);
    }
    return records;
}

// Whether a survey calculated now was refused before for what only the even-keel check or a
// table's MTC half a metre away needed (the draught near the ends of a table), or was not reached
// because its initial survey was refused so.
bool openedByTheTrimmedMethod(const QMap<QString, Record>& before, const QMap<QString, Record>& now, const QString& key)
{
    const auto old = before.constFind(key);
    if (old == before.cend()) {
        const QString initial = key.section(u'.', 0, 0) + QStringLiteral(".i");
        return key.endsWith(QLatin1String(".f")) && now.value(initial).succeeded
            && openedByTheTrimmedMethod(before, now, initial);
    }
    return !old->succeeded && old->tableRefusal();
}

} // namespace

class RandomSurveysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The figures of every random survey are those the calculation gave them when the reference
    // was written, bit for bit, but where the trimmed method now works what it refused before:
    // a survey near the ends of its tables (refused then for want of the even-keel check), and a
    // set without a trim-0 table, which now gives no even-keel comparison.
    void everyFigureAsBefore()
    {
        std::vector<Job> jobs;
        const QMap<QString, Record> now = calculateAll(jobs);
        if (qEnvironmentVariableIsSet("KELTORA_WRITE_RANDOM_SURVEYS")) {
            QFile file(referencePath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("# atan " + mathFingerprint() + '\n');
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                file.write((it.key() + u' ' + QString::fromLatin1(it->figures) + u' '
                    + QString::fromLatin1(it->comparison) + u' ' + status(*it) + u'\n')
                               .toUtf8());
            }
            QSKIP("Wrote the reference figures; a run without KELTORA_WRITE_RANDOM_SURVEYS compares with them.");
        }
        QByteArray fingerprint;
        const QMap<QString, Record> before = readReference(fingerprint);
        QVERIFY2(!before.isEmpty(), qPrintable(QStringLiteral("no reference figures in ") + referencePath));
        if (fingerprint != mathFingerprint())
            QSKIP("The reference figures were written where the C library's arc tangent gives other last bits "
                  "(the heel's); they can be compared bit for bit only there.");

        int same = 0, opened = 0, comparisonDropped = 0, otherRefusal = 0, succeededBefore = 0;
        QStringList changed;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const Job& job = jobs[std::size_t(it.key().section(u'.', 0, 0).toInt())];
            const auto old = before.constFind(it.key());
            const Record& record = *it;
            if (old != before.cend() && old->succeeded)
                ++succeededBefore;
            if (old != before.cend() && old->figures == record.figures && old->comparison == record.comparison) {
                ++same;
            } else if (job.trimmed && (record.succeeded || old == before.cend())
                && openedByTheTrimmedMethod(before, now, it.key())) {
                ++opened;
            } else if (job.trimmed && !job.hasTrimZero && old != before.cend() && old->succeeded && record.succeeded
                && old->figures == record.figures) {
                ++comparisonDropped;
            } else if (job.trimmed && old != before.cend() && old->tableRefusal() && record.tableRefusal()) {
                ++otherRefusal;
            } else {
                changed << it.key() + QStringLiteral(": ")
                        + (old == before.cend() ? QStringLiteral("not in the reference") : status(*old))
                        + QStringLiteral(" → ") + (record.succeeded ? QStringLiteral("calculated") : record.failure)
                        + (old != before.cend() && old->figures != record.figures
                                ? QStringLiteral(", other figures")
                                : QStringLiteral(", another comparison"))
                        + (job.trimmed ? QStringLiteral(" (trimmed tables)") : QStringLiteral(" (even keel)"))
                        + (job.hasTrimZero ? QStringLiteral(" with trim 0") : QStringLiteral(" without trim 0"));
            }
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!now.contains(it.key()))
                changed << it.key() + QStringLiteral(": calculated before, not reached now");
        }
        qInfo("%lld surveys (%d calculated before): %d the same, %d the trimmed method now calculates, %d without the "
              "even-keel comparison of a set without a trim-0 table, %d refused by the trimmed tables' own message",
            static_cast<long long>(now.size()), succeededBefore, same, opened, comparisonDropped, otherRefusal);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.mid(0, 10).join(u'\n')));
    }
};

KELTORA_TEST(RandomSurveysTest)
#include "tst_random_surveys.moc"
