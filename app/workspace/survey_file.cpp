/*
 * Turns a survey model into the bytes of a JSON survey file, and such bytes back into a model.
 * Writing goes from surveyFileBytes to writeSurveyFile. Reading goes from readSurveyFile to
 * parseSurveyFile, which checks the members and fills a SurveyFileContent without touching a
 * model; applySurveyFile then puts that content in place. Because these steps are apart, a member
 * that is refused ends the reading before the open survey has changed. Tanks are read before tank
 * lines and stages, since the lines are checked against them.
 */
#include "survey_file.h"

#include "common/checked_file_write.h"
#include "common/errors.h"
#include "common/regular_file.h"
#include "workspace/survey_json_parse.h"
#include "workspace/survey_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace keltora {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string& text)
{
    // A text that starts with U+FEFF keeps it: QString::fromStdString would drop it as a byte order mark.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The view is made from pointer and size, so a text that holds U+0000 is read to its end and
    // not cut there.
    return decoder(QByteArrayView(text.data(), qsizetype(text.size())));
}

QString quoted(const char* key)
{
    return QStringLiteral("\u201C") + QString::fromUtf8(key) + QStringLiteral("\u201D");
}

// Checked a piece at a time, so the check never holds the whole file as UTF-16 text; a piece
// ends before a character's continuation bytes, never inside the character.
bool isUtf8(QByteArrayView bytes)
{
    constexpr qsizetype piece = qsizetype(1) << 20;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = std::min(at + piece, bytes.size());
        // If a three-byte character starts at offset 1,048,575, the cut at 1,048,576 falls on a
        // continuation byte; one step back puts it on the lead byte, and the next piece starts
        // with the whole character. A character has at most three continuation bytes, hence three
        // steps. At least one byte stays in the piece, so the loop moves on even through malformed
        // bytes.
        for (int back = 0; back < 3 && end < bytes.size() && end > at + 1 && (quint8(bytes[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        // A new stateless decoder carries nothing over from the piece before, which works only
        // because the cut falls between characters. decode() is lazy: making the QString is what
        // runs the decoder, and without it hasError() would have nothing to report.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(decoder.decode(bytes.sliced(at, end - at)));
        if (decoder.hasError())
            return false;
        at = end;
    }
    return true;
}

constexpr const char* trimmedTablesKey = "trimmedHydrostatics";
constexpr std::size_t maxTrimmedTables = 64;

// Reads a list of texts as a table column: at most 300 kept, blank beyond.
std::array<QString, hydroRowCount> columnTexts(const Json& member, const QString& name)
{
    if (!member.is_array())
        throw OperationError(QStringLiteral("the member %1 is not a list of texts.").arg(name));
    std::array<QString, hydroRowCount> cells;
    std::size_t row = 0;
    for (const Json& cell : member) {
        // Cells beyond the last row are checked as well: a number there refuses the file, although
        // a text in its place would simply be dropped.
        if (!cell.is_string())
            throw OperationError(QStringLiteral("the member %1 is not a list of texts.").arg(name));
        if (row < cells.size())
            cells[row++] = fromUtf8(cell.get<std::string>());
    }
    return cells;
}

// The set of trimmed tables: a list of objects, each with its trim (a number, m, positive by the
// stern) and the seven columns as the single table has them.
std::vector<TrimmedHydroTable> trimmedTablesOf(const Json& member)
{
    const QString name = quoted(trimmedTablesKey);
    if (!member.is_array())
        throw OperationError(QStringLiteral("the member %1 is not a list of tables.").arg(name));
    // A stability book tabulates a handful of trims; a file with more is not one, and is refused
    // before it can fill the memory (a table takes some 80 kB once read).
    if (member.size() > maxTrimmedTables) {
        throw OperationError(
            QStringLiteral("the member %1 holds more than %2 tables.").arg(name).arg(maxTrimmedTables));
    }
    std::vector<TrimmedHydroTable> tables;
    for (const Json& entry : member) {
        if (!entry.is_object())
            throw OperationError(QStringLiteral("the member %1 is not a list of tables.").arg(name));
        const auto trim = entry.find("trim");
        // The trim has no default, unlike the columns below: a table without one, or with the text
        // "0.5" in place of the number 0.5, is refused.
        if (trim == entry.end() || !trim->is_number())
            throw OperationError(QStringLiteral("a table of the member %1 has no trim in metres.").arg(name));
        TrimmedHydroTable table;
        table.trim = trim->get<double>();
        for (HydroColumn column : allHydroColumns) {
            const std::string key = utf8(hydroColumnKey(column));
            const auto cells = entry.find(key);
            // A column that is missing or null stays blank in this table; one that is present has
            // to be a list of texts.
            if (cells != entry.end() && !cells->is_null())
                table.texts[static_cast<std::size_t>(column)] = columnTexts(*cells, quoted(key.c_str()));
        }
        tables.push_back(std::move(table));
    }
    // makeTrimmedTables judges the tables as a set. Its FormatError is turned into the
    // OperationError used for the other members, with the name of the member put in front of the
    // reason.
    try {
        return *makeTrimmedTables(std::move(tables));
    } catch (const FormatError& error) {
        throw OperationError(QStringLiteral("the member %1 is not a set of tables: %2").arg(name, error.message()));
    }
}

QString tooLarge(const QString& path)
{
    return QStringLiteral("%1 is larger than %2 MB, far more than any survey file.")
        .arg(path)
        .arg(maxSurveyFileBytes / (1024 * 1024));
}

// The tanks and the worksheet lines, written only for a vessel with tanks.
void writeTanks(const SurveyModel& state, Json& file)
{
    // The tank lines go with the tanks: this return writes neither member, and readTanks leaves
    // both empty when they are missing.
    if (state.tanks().empty())
        return;
    Json tanks = Json::array();
    for (const Tank& tank : state.tanks()) {
        Json entry = Json::object();
        entry["name"] = utf8(tank.name);
        entry["kind"] = utf8(tankKindKey(tank.kind));
        entry["readingType"] = utf8(tankReadingTypeKey(tank.readingType));
        // Written for a tank read by ullage alone. tankFromJson insists on the number for such a
        // tank and does not look for it on one read by sounding.
        if (tank.readingType == TankReadingType::ullage)
            entry["ullageReference"] = tank.ullageReference;
        if (!tank.trims.empty())
            entry["trims"] = tank.trims;
        Json rows = Json::array();
        // Each row starts with its sounding and the volumes follow: a sounding of 1.5 with the
        // volumes 20 and 21 becomes [1.5,20.0,21.0]. There must be a row of volumes for each
        // sounding, as both are reached by the same index.
        for (std::size_t row = 0; row < tank.soundings.size(); ++row) {
            Json cells = Json::array({tank.soundings[row]});
            for (double volume : tank.volumes[row])
                cells.push_back(volume);
            rows.push_back(std::move(cells));
        }
        entry["rows"] = std::move(rows);
        tanks.push_back(std::move(entry));
    }
    file["tanks"] = std::move(tanks);
    Json lines = Json::object();
    for (Survey survey : {Survey::initial, Survey::final}) {
        Json list = Json::array();
        for (const TankLine& line : state.tankLines(survey))
            list.push_back(
                Json {{"tank", utf8(line.tank)}, {"reading", utf8(line.reading)}, {"density", utf8(line.density)}});
        lines[utf8(surveyWord(survey))] = std::move(list);
    }
    file["tankLines"] = std::move(lines);
}

// A tank of the member "tanks" that cannot be read: "the member “tanks” holds a tank that
// cannot be read (tank 2: ...)."
OperationError badTank(std::size_t index, const QString& reason)
{
    // Indexes count from zero and messages from one, so index 1 is reported as tank 2. The error
    // is returned and not thrown, which leaves a visible throw at each place that gives up.
    return OperationError(QStringLiteral("the member %1 holds a tank that cannot be read (tank %2: %3).")
                              .arg(quoted("tanks"))
                              .arg(index + 1)
                              .arg(reason));
}

// A missing or null member gives a blank text, or ends the reading when it is required. A required
// member that is present but empty passes here and is left to the checks of the caller.
QString textMember(const Json& object, const char* key, std::size_t index, bool required)
{
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        if (required)
            throw badTank(index, QStringLiteral("it has no %1").arg(quoted(key)));
        return {};
    }
    if (!member->is_string())
        throw badTank(index, QStringLiteral("%1 is not a text").arg(quoted(key)));
    return fromUtf8(member->get<std::string>());
}

std::vector<double> numberList(const Json& list, const char* key, std::size_t index)
{
    if (!list.is_array())
        throw badTank(index, QStringLiteral("%1 is not a list of numbers").arg(quoted(key)));
    std::vector<double> numbers;
    for (const Json& value : list) {
        if (!value.is_number())
            throw badTank(index, QStringLiteral("%1 is not a list of numbers").arg(quoted(key)));
        numbers.push_back(value.get<double>());
    }
    return numbers;
}

// Builds the tank member by member; the checks on the way cover what cannot be read at all, and
// tankFailure judges the finished tank at the end. Refusals made here go through badTank, so the
// message tells which tank is meant.
Tank tankFromJson(const Json& entry, std::size_t index, ParsedSurveyJson& parsed)
{
    if (!entry.is_object())
        throw badTank(index, QStringLiteral("it is not an object"));
    Tank tank;
    tank.name = textMember(entry, "name", index, true);
    const std::optional<TankKind> kind = tankKindFromKey(textMember(entry, "kind", index, true));
    if (!kind)
        throw badTank(index, QStringLiteral("%1 is not a kind of tank").arg(quoted("kind")));
    tank.kind = *kind;
    const QString readingType = textMember(entry, "readingType", index, false);
    // A missing, null or blank reading type means sounding, so a file need not name it. A word
    // that is given has to be known, or the tank is refused.
    const std::optional<TankReadingType> type
        = readingType.isEmpty() ? TankReadingType::sounding : tankReadingTypeFromKey(readingType);
    if (!type)
        throw badTank(index, QStringLiteral("%1 is neither sounding nor ullage").arg(quoted("readingType")));
    tank.readingType = *type;
    if (tank.readingType == TankReadingType::ullage) {
        const auto reference = entry.find("ullageReference");
        if (reference == entry.end() || !reference->is_number())
            throw badTank(
                index, QStringLiteral("it is read by ullage without a number %1").arg(quoted("ullageReference")));
        tank.ullageReference = reference->get<double>();
    }
    // A tank without trims is written without this member, so missing and null both leave the list
    // empty.
    if (const auto trims = entry.find("trims"); trims != entry.end() && !trims->is_null())
        tank.trims = numberList(*trims, "trims", index);
    if (const auto rows = entry.find("rows"); rows != entry.end() && !rows->is_null()) {
        // A list of rows was read into numbers as the file was parsed.
        TankRowsRead* read = tankRowsOf(parsed, *rows);
        // A null pointer stands for a member that was not read as a list of rows; faults inside
        // the rows come back as a problem and get their own messages below.
        if (!read)
            throw badTank(index, QStringLiteral("%1 is not a list of rows").arg(quoted("rows")));
        switch (read->problem) {
        case TankRowsRead::Problem::none:
            break;
        case TankRowsRead::Problem::notNumbers:
            throw badTank(index, QStringLiteral("%1 is not a list of numbers").arg(quoted("rows")));
        case TankRowsRead::Problem::emptyRow:
            throw badTank(index, QStringLiteral("a row of %1 is empty").arg(quoted("rows")));
        }
        // The numbers are moved out of the parse result, so the rows of a tank can be taken from
        // it only once.
        tank.soundings = std::move(read->soundings);
        tank.volumes = std::move(read->volumes);
    }
    if (const QString failure = tankFailure(tank); !failure.isEmpty())
        throw badTank(index, failure);
    return tank;
}

// Reads "tanks" and "tankLines" into the content; changes nothing else and throws OperationError
// for a member the job could not keep.
void readTanks(const Json& file, ParsedSurveyJson& parsed, SurveyFileContent& content)
{
    if (const auto tanks = file.find("tanks"); tanks != file.end() && !tanks->is_null()) {
        if (!tanks->is_array())
            throw OperationError(QStringLiteral("the member %1 is not a list of tanks.").arg(quoted("tanks")));
        // The count is checked before the loop, so an overlong list is refused without building a
        // single Tank.
        if (tanks->size() > std::size_t(maxSurveyFileTanks)) {
            // The bound is written with English digit grouping whatever the locale of the user, to
            // match the English message: 2000 would read 2,000.
            throw OperationError(QStringLiteral("the member %1 holds more than %2 tanks, far more than any vessel has.")
                                     .arg(quoted("tanks"), QLocale(QLocale::English).toString(maxSurveyFileTanks)));
        }
        for (std::size_t i = 0; i < tanks->size(); ++i)
            content.tanks.push_back(tankFromJson(tanks->at(i), i, parsed));
        // Each tank has passed on its own by now; this check looks at the list as a whole, so it
        // has to wait until the last tank is in.
        if (const QString failure = tankListFailure(content.tanks); !failure.isEmpty())
            throw OperationError(QStringLiteral("the member %1 cannot be read: %2").arg(quoted("tanks"), failure));
    }
    // Reached also when the file has no tanks; lines that are given are then checked against an
    // empty list.
    const auto lines = file.find("tankLines");
    if (lines == file.end() || lines->is_null())
        return;
    const auto notLines = [] {
        return OperationError(
            QStringLiteral("the member %1 does not hold the tank lines of the surveys.").arg(quoted("tankLines")));
    };
    if (!lines->is_object())
        throw notLines();
    for (Survey survey : {Survey::initial, Survey::final}) {
        // The two surveys are independent: one without a list is skipped and keeps no lines, while
        // the other is still read.
        const auto list = lines->find(utf8(surveyWord(survey)));
        if (list == lines->end() || list->is_null())
            continue;
        if (!list->is_array())
            throw notLines();
        if (list->size() > std::size_t(maxSurveyFileTankLines)) {
            throw OperationError(
                QStringLiteral("the member %1 holds more than %2 lines for one survey.")
                    .arg(quoted("tankLines"), QLocale(QLocale::English).toString(maxSurveyFileTankLines)));
        }
        // Lines go straight into the content. A failure further on throws, and parseSurveyFile
        // then gives up the whole content, so a half-read list never reaches a model.
        std::vector<TankLine>& read = content.tankLines[static_cast<std::size_t>(survey)];
        for (const Json& entry : *list) {
            if (!entry.is_object())
                throw notLines();
            TankLine line;
            for (auto [key, text] : {std::pair {"tank", &line.tank}, std::pair {"reading", &line.reading},
                     std::pair {"density", &line.density}}) {
                // A part that is missing or null stays blank. One that is given must be a text:
                // the reading "1.2" is taken, the number 1.2 is refused.
                const auto member = entry.find(key);
                if (member == entry.end() || member->is_null())
                    continue;
                if (!member->is_string())
                    throw notLines();
                *text = fromUtf8(member->get<std::string>());
            }
            read.push_back(std::move(line));
        }
        // Needs the tanks read above, so "tanks" is handled first whatever the order of the
        // members in the file.
        if (const QString failure = tankLinesFailure(content.tanks, read); !failure.isEmpty()) {
            throw OperationError(QStringLiteral("the member %1 cannot be read: %2").arg(quoted("tankLines"), failure));
        }
    }
}

constexpr const char* stagesKey = "intermediateSurveys";

Json tankLinesJson(const std::vector<TankLine>& lines)
{
    Json list = Json::array();
    for (const TankLine& line : lines)
        list.push_back(
            Json {{"tank", utf8(line.tank)}, {"reading", utf8(line.reading)}, {"density", utf8(line.density)}});
    return list;
}

// Written only for a loading in stages: a file without them is byte for byte as before.
void writeStages(const SurveyModel& state, Json& file)
{
    if (state.stages().empty())
        return;
    Json list = Json::array();
    for (const SurveyStage& stage : state.stages()) {
        Json entry = Json::object();
        entry["name"] = utf8(stage.inputs.name);
        entry["time"] = utf8(stage.inputs.time);
        // The inputs of a stage are filed by role, and the final survey's catalogue entries supply
        // the roles. readStages walks the same entries and makes the keys with the same function,
        // so a change to one side has to be made on the other.
        for (const InputSpec& input : inputCatalogue()) {
            if (input.survey == Survey::final)
                entry[utf8(intermediateSurveyKey(input.role))] = utf8(stage.inputs.input(input.role));
        }
        if (!stage.inputs.tankLines.empty())
            entry["tankLines"] = tankLinesJson(stage.inputs.tankLines);
        // Calm, the default, is not written: a file of stages read in calm water stays as it was.
        if (stage.inputs.readingCondition != ReadingCondition::calm)
            entry["readingCondition"] = utf8(readingConditionKey(stage.inputs.readingCondition));
        list.push_back(std::move(entry));
    }
    file[stagesKey] = std::move(list);
}

OperationError badStage(std::size_t index, const QString& reason)
{
    // Works as badTank does for tanks: stage index 0 is reported as survey 1.
    return OperationError(QStringLiteral("the member %1 holds a survey that cannot be read (survey %2: %3).")
                              .arg(quoted(stagesKey))
                              .arg(index + 1)
                              .arg(reason));
}

QString stageText(const Json& entry, const std::string& key, std::size_t index)
{
    // No text of a stage is required: a missing or null member, even the name, comes back blank.
    // Only a member of another type is refused.
    const auto member = entry.find(key);
    if (member == entry.end() || member->is_null())
        return {};
    if (!member->is_string())
        throw badStage(index, QStringLiteral("%1 is not a text").arg(quoted(key.c_str())));
    return fromUtf8(member->get<std::string>());
}

void readStages(const Json& file, SurveyFileContent& content)
{
    const auto stages = file.find(stagesKey);
    if (stages == file.end() || stages->is_null())
        return;
    if (!stages->is_array())
        throw OperationError(QStringLiteral("the member %1 is not a list of surveys.").arg(quoted(stagesKey)));
    if (stages->size() > std::size_t(maxIntermediateSurveys)) {
        // The last arg fills both places marked %2, because QString::arg replaces each occurrence
        // of the lowest marker left.
        throw OperationError(QStringLiteral("the member %1 holds more than %2 intermediate surveys; a survey holds "
                                            "at most %2.")
                                 .arg(quoted(stagesKey))
                                 .arg(maxIntermediateSurveys));
    }
    for (std::size_t i = 0; i < stages->size(); ++i) {
        const Json& entry = stages->at(i);
        if (!entry.is_object())
            throw badStage(i, QStringLiteral("it is not an object"));
        StageInputs stage;
        stage.name = stageText(entry, "name", i);
        stage.time = stageText(entry, "time", i);
        // Results are stored by role and not by position in the catalogue, so the order of its
        // entries does not matter here.
        for (const InputSpec& input : inputCatalogue()) {
            if (input.survey == Survey::final)
                stage.inputs[static_cast<std::size_t>(input.role)]
                    = stageText(entry, utf8(intermediateSurveyKey(input.role)), i);
        }
        if (const auto lines = entry.find("tankLines"); lines != entry.end() && !lines->is_null()) {
            if (!lines->is_array())
                throw badStage(i, QStringLiteral("%1 is not a list of tank lines").arg(quoted("tankLines")));
            if (lines->size() > std::size_t(maxSurveyFileTankLines))
                throw badStage(i,
                    QStringLiteral("%1 holds more than %2 lines")
                        .arg(quoted("tankLines"), QLocale(QLocale::English).toString(maxSurveyFileTankLines)));
            for (const Json& line : *lines) {
                if (!line.is_object())
                    throw badStage(i, QStringLiteral("%1 is not a list of tank lines").arg(quoted("tankLines")));
                // stageText serves the parts of a line too, so a missing part is blank and a wrong
                // type is reported with the number of the stage.
                stage.tankLines.push_back(
                    {stageText(line, "tank", i), stageText(line, "reading", i), stageText(line, "density", i)});
            }
            // content.tanks must be complete by now, which is why parseSurveyFile calls readTanks
            // before readStages; in the other order good lines would be held against an empty
            // list.
            if (const QString failure = tankLinesFailure(content.tanks, stage.tankLines); !failure.isEmpty())
                throw badStage(i, failure);
        }
        // A missing or blank condition leaves the default of StageInputs, which matches
        // writeStages leaving calm out. An unknown word is refused and not read as calm.
        if (const QString condition = stageText(entry, "readingCondition", i); !condition.isEmpty()) {
            const std::optional<ReadingCondition> read = readingConditionFromKey(condition);
            if (!read)
                throw badStage(i, QStringLiteral("%1 is not a reading condition").arg(quoted("readingCondition")));
            stage.readingCondition = *read;
        }
        content.stages.push_back(std::move(stage));
    }
}

} // namespace

QString intermediateSurveyKey(SurveyRole role)
{
    // Drops the first five characters and lowers the next one, the way "finalTrimming" would
    // become "trimming". The catalogue key has to be longer than five characters, since neither
    // sliced nor key[0] allows for less. The result is part of the file format: another rule here
    // would leave the stage inputs of existing files unread.
    QString key = QLatin1String(surveyInput(Survey::final, role).key).sliced(5);
    key[0] = key[0].toLower();
    return key;
}

void ignoreFileSizeSignal()
{
#ifdef Q_OS_UNIX
    // Past a file size limit (ulimit -f) a write would end the program with SIGXFSZ; ignored,
    // the write stops short and fails with EFBIG, which a save reports like a full disk.
    static std::once_flag once;
    // The setting holds for the whole process. Both the constructor of SurveyDocument and
    // writeSurveyFile on a worker thread come here, so once_flag keeps two threads from setting it
    // at the same time.
    std::call_once(once, []() { std::signal(SIGXFSZ, SIG_IGN); });
#endif
}

// Members are added in a fixed order and ordered_json keeps it, so equal surveys give equal bytes.
// SurveyChangeTracker relies on this: it compares these bytes with those of the last save or open,
// and an order that varied would show an untouched survey as unsaved.
QByteArray surveyFileBytes(const SurveyModel& state)
{
    Json file = Json::object();
    // Anything other than an object is written as {}, so the member is present in each file and
    // has the one type that parseSurveyFile takes over.
    file["finalTrimming"] = state.finalTrimming().is_object() ? state.finalTrimming() : Json::object();
    for (const InputSpec& entry : inputCatalogue()) {
        // An empty text is left out unless its entry asks for it. parseSurveyFile reads a missing
        // member as blank, so both forms open alike.
        const QString& text = state.field(QLatin1String(entry.key))->text();
        if (entry.writtenWhenEmpty || !text.isEmpty())
            file[entry.key] = utf8(text);
    }
    for (HydroColumn column : allHydroColumns) {
        // Blank rows are written too, as empty texts: a cell has no row number of its own, only
        // its position in the list.
        Json cells = Json::array();
        for (int row = 0; row < hydroRowCount; ++row)
            cells.push_back(utf8(state.table()->cell(column, row)));
        file[utf8(hydroColumnKey(column))] = std::move(cells);
    }
    // Only a survey with trimmed tables has the member; a version of Keltora that does not know
    // it reads the trim-0 table from the members above.
    if (const TrimmedHydroTables& tables = state.trimmedTables(); tables && !tables->empty()) {
        Json set = Json::array();
        for (const TrimmedHydroTable& table : *tables) {
            Json entry = Json::object();
            // The trim is written as a number and the cells as the texts typed, the types that
            // trimmedTablesOf demands on reading.
            entry["trim"] = table.trim;
            for (HydroColumn column : allHydroColumns) {
                Json cells = Json::array();
                for (const QString& cell : table.texts[static_cast<std::size_t>(column)])
                    cells.push_back(utf8(cell));
                entry[utf8(hydroColumnKey(column))] = std::move(cells);
            }
            set.push_back(std::move(entry));
        }
        file[trimmedTablesKey] = std::move(set);
    }
    writeTanks(state, file);
    // Only a survey whose uncertainty settings are not the defaults has the member; a file
    // without it opens with the defaults.
    if (state.uncertaintySettings() != UncertaintySettings())
        file["uncertainty"] = uncertaintySettingsJson(state.uncertaintySettings());
    writeStages(state, file);
    // Compact, and non-ASCII characters written as themselves.
    const std::string text = file.dump(-1, ' ', false, Json::error_handler_t::strict);
    return QByteArray::fromStdString(text);
}

// Goes from the plain checks to the detailed ones: size, encoding, JSON, then member by member.
// What it returns has passed these checks as a whole, and applySurveyFile counts on that.
SurveyFileContent parseSurveyFile(const QByteArray& bytes)
{
    // readSurveyFile bounds its reading as well, but SurveyDocument::openSurveyBytes hands its
    // bytes over directly. A file of exactly the limit still passes.
    if (bytes.size() > maxSurveyFileBytes) {
        throw OperationError(QStringLiteral("the file is larger than %1 MB, far more than any survey file.")
                                 .arg(maxSurveyFileBytes / (1024 * 1024)));
    }
    // Without the byte order mark; a view, not a copy.
    const QByteArrayView data
        = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    if (!isUtf8(data))
        throw OperationError(QStringLiteral("the file is not UTF-8 text."));
    // fromRawData does not copy: the array points into the caller's bytes, past the byte order
    // mark, and is valid only as long as they are.
    ParsedSurveyJson parsed = parseSurveyJson(QByteArray::fromRawData(data.data(), data.size()));
    const Json& file = parsed.root;
    if (!file.is_object())
        throw OperationError(QStringLiteral("the file does not hold a survey (its top level is not a JSON object)."));

    SurveyFileContent content;
    for (const InputSpec& entry : inputCatalogue()) {
        const auto member = file.find(entry.key);
        if (member == file.end() || member->is_null()) {
            // A blank text is added even for a missing member. The texts are matched to the
            // catalogue by position alone, so leaving one out would shift the later texts into the
            // wrong inputs.
            content.texts.emplace_back();
        } else if (member->is_string()) {
            content.texts.push_back(fromUtf8(member->get<std::string>()));
        } else {
            throw OperationError(QStringLiteral("the member %1 does not hold a text.").arg(quoted(entry.key)));
        }
    }
    for (HydroColumn column : allHydroColumns) {
        const std::string key = utf8(hydroColumnKey(column));
        const auto member = file.find(key);
        // The column stays without a value here, and applySurveyFileContent blanks it just as it
        // does for an empty list.
        if (member == file.end() || member->is_null())
            continue;
        if (!member->is_array())
            throw OperationError(QStringLiteral("the member %1 is not a list of texts.").arg(quoted(key.c_str())));
        std::vector<QString> cells;
        for (const Json& cell : *member) {
            if (!cell.is_string())
                throw OperationError(QStringLiteral("the member %1 is not a list of texts.").arg(quoted(key.c_str())));
            // The list is kept as short as the file gives it and cut at hydroRowCount; the rows in
            // between are filled with blanks when the content is applied.
            if (cells.size() < static_cast<std::size_t>(hydroRowCount))
                cells.push_back(fromUtf8(cell.get<std::string>()));
        }
        content.columns.at(static_cast<std::size_t>(column)) = std::move(cells);
    }
    // A value that is not an object is passed over without an error, unlike a wrong type in the
    // texts and columns above.
    const auto trimming = file.find("finalTrimming");
    if (trimming != file.end() && trimming->is_object())
        content.finalTrimming = *trimming;
    if (const auto set = file.find(trimmedTablesKey); set != file.end() && !set->is_null())
        content.trimmedTables = trimmedTablesOf(*set);
    // Fills content.tanks, which readStages below needs to check the tank lines of the stages.
    readTanks(file, parsed, content);
    if (const auto uncertainty = file.find("uncertainty"); uncertainty != file.end())
        content.uncertainty = uncertaintySettingsFromJson(*uncertainty);
    readStages(file, content);
    return content;
}

SurveyFileContent readSurveyFile(const QString& path)
{
    // Messages name the file as the system writes paths (backslashes on Windows).
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray bytes;
    const RegularFileCheck read = readRegularFile(path, maxSurveyFileBytes, bytes);
    // The problems listed here end in SurveyFileUnreadable, with the path in the message. Once the
    // bytes are in, refusals come from parseSurveyFile, which knows no path and names the member
    // at fault.
    switch (read.problem) {
    case RegularFileProblem::none:
        break;
    case RegularFileProblem::folder:
        throw SurveyFileUnreadable(QStringLiteral("%1 is a folder, not a survey file.").arg(shown));
    case RegularFileProblem::notRegular:
        throw SurveyFileUnreadable(
            QStringLiteral("%1 is not a regular file (a device, a pipe or a socket cannot hold a survey).").arg(shown));
    case RegularFileProblem::tooLarge:
        throw SurveyFileUnreadable(tooLarge(shown));
    case RegularFileProblem::cannotOpen:
    case RegularFileProblem::cannotRead:
        throw SurveyFileUnreadable(QStringLiteral("%1 could not be read (%2).").arg(shown, read.systemReason));
    }
    return parseSurveyFile(bytes);
}

namespace {

// Why the file could not be started: a save goes through a temporary file beside the target, so
// a folder that cannot be written refuses it even where the file itself could be.
QString openFailure(const QString& path, const QString& cause)
{
    // Called after a write has failed to start, to find a clearer reason in the folder. The order
    // matters: a folder that does not exist is neither a folder nor writable, so asking those
    // first would give the wrong reason. If none of the three fits, the cause reported by the
    // write stands.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists())
        return QStringLiteral("the folder %1 does not exist.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 is a file, not a folder.").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 cannot be written. Save the survey in another folder.")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return cause;
}

} // namespace

// Returns an empty text on success, which saveSurveyPath tests for, and otherwise the reason. The
// folder is looked at only when the write never started; a failure during the write, such as a
// full disk, is returned as reported.
QString writeSurveyFile(const QString& path, const QByteArray& bytes)
{
    ignoreFileSizeSignal();
    const FileWriteOutcome written = writeFileWhole(path, bytes);
    if (written.notStarted)
        return openFailure(path, written.failure);
    return written.failure;
}

namespace {

// The file's tanks and lines replace those of the survey before: a file without tanks leaves none.
// Moved from a content the caller gives up: a large vessel's tank tables are not copied.
template<typename Content>
void applyTanks(SurveyModel& state, Content&& content)
{
    // Read whole and checked by parseSurveyFile, so neither call refuses them.
    state.setTanks(std::forward<Content>(content).tanks);
    // Forwarding the same content repeatedly is sound because each use gives up just the member
    // named after it: the tanks above, then one list of lines per pass.
    for (Survey survey : {Survey::initial, Survey::final})
        state.setTankLines(survey, std::forward<Content>(content).tankLines[static_cast<std::size_t>(survey)]);
}

// Sets inputs, columns, tanks and stages whether or not the file gave them, so nothing of the
// survey open before stays behind. A new kind of content in the file has to be set here too,
// including when it is empty.
template<typename Content>
// Of a content given up, only the tanks and their lines are moved (applyTanks); the rest is read.
void applySurveyFileContent(SurveyModel& state, Content&& content)
{
    // The whole survey changes at once: the screens hear it once, when everything is in place.
    const SurveyModel::ChangeBatch batch(state);
    // The texts pair with the catalogue by index; parseSurveyFile added one for each entry, so
    // at(i) finds them all.
    const auto catalogue = inputCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        state.field(QLatin1String(catalogue[i].key))->setText(content.texts.at(i));
    // Every row is set: a row the file does not give is blank, never left from the survey before.
    const auto applyColumns = [&](auto&& which) {
        // Starts from a copy of the present cells, since setCells takes the whole table: the
        // columns that a pass does not choose go back as they were.
        HydroTable::Cells cells = state.table()->cells();
        for (HydroColumn column : allHydroColumns) {
            if (!which(column))
                continue;
            const auto& given = content.columns.at(static_cast<std::size_t>(column));
            const std::size_t count = given ? given->size() : 0;
            auto& target = cells[static_cast<std::size_t>(column)];
            // With two cells given, rows 0 and 1 take them and the rest become blank; with no
            // column given, count is 0 and all rows do.
            for (std::size_t row = 0; row < target.size(); ++row)
                target[row] = row < count ? given->at(row) : QString();
        }
        state.table()->setCells(cells);
    };
    applyColumns([](HydroColumn column) { return column != HydroColumn::lcas; });
    state.setFinalTrimming(content.finalTrimming);
    state.trimmingViewGeneration += 1;
    // Results of the survey open before belong to other inputs: the 3D view and the plan
    // previews must not show them with this survey's readings.
    state.restoreCalculations({}, {}, 0.0);
    // A survey without trimmed tables gets a null pointer and not an empty set. The tables already
    // passed makeTrimmedTables during parsing and are put through it again here.
    state.setTrimmedTables(content.trimmedTables.empty() ? nullptr : makeTrimmedTables(content.trimmedTables));
    applyColumns([](HydroColumn column) { return column == HydroColumn::lcas; });
    applyTanks(state, std::forward<Content>(content));
    state.setUncertaintySettings(content.uncertainty);
    state.setStages(content.stages);
    // Noted while the batch is still open, so it is told together with the changes above and not
    // as a second one.
    state.noteChange(SurveyChanges(SurveyChange::replaced) | SurveyChange::rebuild);
}

} // namespace

void applySurveyFile(SurveyModel& state, const SurveyFileContent& content)
{
    applySurveyFileContent(state, content);
}

void applySurveyFile(SurveyModel& state, SurveyFileContent&& content)
{
    // A named parameter is an lvalue even when declared with &&; without std::move the tank tables
    // would be copied as in the overload above.
    applySurveyFileContent(state, std::move(content));
}

// Returns copies of the keys and texts, in catalogue order, for the entries marked for the store.
// saveSurveyPath takes them before the write and puts them in the store after it, so they must not
// follow later edits.
std::vector<std::pair<QString, QString>> storeRecord(const SurveyModel& state)
{
    std::vector<std::pair<QString, QString>> record;
    for (const InputSpec& entry : inputCatalogue()) {
        if (entry.storeRecord)
            record.emplace_back(QLatin1String(entry.key), state.field(QLatin1String(entry.key))->text());
    }
    return record;
}

} // namespace keltora
