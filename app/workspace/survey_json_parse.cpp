#include "workspace/survey_json_parse.h"

#include "common/errors.h"
#include "workspace/survey_file.h"

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace keltora {

namespace {

using Json = nlohmann::ordered_json;

QString count(qint64 number)
{
    return QLocale(QLocale::English).toString(number);
}

// An object this small is searched member by member for a key given twice; a larger one keeps a
// hash set of its keys, so a hostile object of 10,000 members stays linear.
constexpr std::size_t keysSearchedInPlace = 16;

// Builds the value as nlohmann's own DOM parser would, with the counts and bounds of a survey
// file. An object's members are a list: looking each new key up in it (as inserting by key does)
// costs a step per member already there, so beyond a few members a hash set of the keys refuses
// a member given twice and the member is appended. The rows of the tanks go straight into
// numbers (TankRowsRead): every value in them is counted, bounded and checked as in the
// document, and anything in them that is not a number is noted as the tank's problem and kept
// aside until it ends, so the file's own faults are still found first.
class BoundedSurveyBuilder
{
public:
    ParsedSurveyJson parsed;

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(Json::number_integer_t value) { return number(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return number(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return number(value); }
    bool string(Json::string_t& value)
    {
        if (++m_texts > maxSurveyFileTexts) {
            throw OperationError(QStringLiteral("the file holds more than %1 texts, far more than any survey.")
                                     .arg(count(maxSurveyFileTexts)));
        }
        return scalar(std::move(value));
    }
    bool binary(Json::binary_t& value) { return scalar(std::move(value)); }

    bool start_object(std::size_t)
    {
        checkDepth();
        Open open;
        if (inRows()) {
            notNumbers();
            countLaneElement();
            m_discard = Json(Json::value_t::object);
            open.value = &m_discard;
        } else {
            open.isTank = !m_open.empty() && m_open.back().isTankList;
            open.value = placed(Json::value_t::object);
        }
        m_open.push_back(std::move(open));
        return true;
    }

    bool key(Json::string_t& name)
    {
        Open& object = m_open.back();
        auto& members = static_cast<Json::object_t::Container&>(object.value->get_ref<Json::object_t&>());
        if (members.size() >= std::size_t(maxSurveyFileMembers)) {
            throw OperationError(
                QStringLiteral("an object of the file has more than %1 members, far more than any survey.")
                    .arg(count(maxSurveyFileMembers)));
        }
        if (givenBefore(object, members, name)) {
            throw OperationError(QStringLiteral("the member \u201C%1\u201D is given twice.")
                                     .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        }
        if (m_open.size() == 1)
            m_rootMemberIsTanks = name == "tanks";
        if (object.isTank)
            m_memberIsRows = name == "rows";
        members.emplace_back(std::move(name), nullptr);
        m_member = &members.back().second;
        return true;
    }

    bool end_object()
    {
        m_open.pop_back();
        return true;
    }

    bool start_array(std::size_t)
    {
        checkDepth();
        Open open;
        if (m_open.empty() || m_open.back().lane == Lane::none) {
            const Open* parent = m_open.empty() ? nullptr : &m_open.back();
            if (parent && parent->isTank && m_memberIsRows) {
                // The tank's rows: a marker in the document, the numbers aside.
                const std::size_t index = parsed.tankRows.size();
                parsed.tankRows.emplace_back();
                placed(Json::binary(Json::binary_t::container_type(), std::uint64_t(index)));
                open.lane = Lane::rows;
                open.rows = index;
            } else {
                open.isTankList = m_open.size() == 1 && m_rootMemberIsTanks && m_open.back().value->is_object();
                open.value = placed(Json::value_t::array);
            }
        } else if (m_open.back().lane == Lane::rows) {
            countLaneElement();
            open.lane = Lane::row;
            open.rows = m_open.back().rows;
            m_row.clear();
        } else {
            notNumbers();
            countLaneElement();
            m_discard = Json(Json::value_t::array);
            open.value = &m_discard;
        }
        m_open.push_back(std::move(open));
        return true;
    }

    bool end_array()
    {
        const Open& open = m_open.back();
        if (open.lane == Lane::row) {
            TankRowsRead& rows = parsed.tankRows[open.rows];
            if (rows.problem == TankRowsRead::Problem::none && m_row.empty()) {
                rows.problem = TankRowsRead::Problem::emptyRow;
            } else if (rows.problem == TankRowsRead::Problem::none) {
                rows.soundings.push_back(m_row.front());
                rows.volumes.emplace_back(m_row.begin() + 1, m_row.end());
            }
        }
        m_open.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        // Well-formed JSON, but a number beyond the range of a double, such as 1e400.
        if (error.id == 406)
            throw OperationError(QStringLiteral("the file holds a number too large to read."));
        std::size_t byte = position;
        if (const auto* parse = dynamic_cast<const Json::parse_error*>(&error))
            byte = parse->byte;
        throw OperationError(QStringLiteral("the file is not valid JSON (error near byte %1).").arg(byte));
    }

private:
    // Where a list of the tanks' rows is read as numbers: the list itself or one of its rows.
    enum class Lane { none, rows, row };

    struct Open
    {
        Json* value = nullptr; // null in a lane
        Lane lane = Lane::none;
        std::size_t rows = 0; // in a lane: its index in parsed.tankRows
        std::size_t laneElements = 0;
        bool isTankList = false; // the file's "tanks"
        bool isTank = false; // an object in it
        std::unordered_set<std::string> keys; // of a large object
    };

    bool givenBefore(Open& object, const Json::object_t::Container& members, const std::string& name)
    {
        if (members.size() < keysSearchedInPlace) {
            for (const auto& member : members) {
                if (member.first == name)
                    return true;
            }
            return false;
        }
        if (object.keys.empty()) {
            for (const auto& member : members)
                object.keys.insert(member.first);
        }
        return !object.keys.insert(name).second;
    }

    bool inRows() const { return !m_open.empty() && m_open.back().lane != Lane::none; }

    void notNumbers()
    {
        TankRowsRead& rows = parsed.tankRows[m_open.back().rows];
        if (rows.problem == TankRowsRead::Problem::none)
            rows.problem = TankRowsRead::Problem::notNumbers;
    }

    void countValue()
    {
        if (++m_values > maxSurveyFileValues) {
            throw OperationError(QStringLiteral("the file holds more than %1 values, far more than any survey.")
                                     .arg(count(maxSurveyFileValues)));
        }
    }

    void listFull() const
    {
        throw OperationError(QStringLiteral("a list of the file has more than %1 elements, far more than any survey.")
                                 .arg(count(maxSurveyFileListElements)));
    }

    // A value in a lane, counted as the document would count it.
    void countLaneElement()
    {
        countValue();
        Open& lane = m_open.back();
        if (lane.laneElements >= std::size_t(maxSurveyFileListElements))
            listFull();
        ++lane.laneElements;
    }

    template<typename Number>
    bool number(Number value)
    {
        if (!inRows())
            return scalar(value);
        countLaneElement();
        if (m_open.back().lane == Lane::row)
            m_row.push_back(Json(value).template get<double>());
        else
            notNumbers(); // a number where a row belongs
        return true;
    }

    template<typename Value>
    bool scalar(Value&& value)
    {
        if (inRows()) {
            countLaneElement();
            notNumbers();
            return true;
        }
        placed(std::forward<Value>(value));
        return true;
    }

    // Puts a value where the parser is: the whole file, the next element of the open list or the
    // value of the member just named.
    template<typename Value>
    Json* placed(Value&& value)
    {
        countValue();
        if (m_open.empty()) {
            parsed.root = Json(std::forward<Value>(value));
            return &parsed.root;
        }
        Json& parent = *m_open.back().value;
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            if (elements.size() >= std::size_t(maxSurveyFileListElements))
                listFull();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *m_member = Json(std::forward<Value>(value));
        return m_member;
    }

    // Parsing does not recurse, but copying, comparing and writing a JSON value do.
    void checkDepth() const
    {
        if (m_open.size() + 1 > std::size_t(maxSurveyFileDepth))
            throw OperationError(QStringLiteral("the file nests deeper than %1 levels.").arg(maxSurveyFileDepth));
    }

    std::vector<Open> m_open;
    Json* m_member = nullptr;
    Json m_discard; // what stands in a tank's rows and is not a number, kept until it ends
    std::vector<double> m_row; // the row being read
    bool m_rootMemberIsTanks = false;
    bool m_memberIsRows = false;
    qint64 m_values = 0;
    qint64 m_texts = 0;
};

} // namespace

TankRowsRead* tankRowsOf(ParsedSurveyJson& parsed, const Json& rows)
{
    if (!rows.is_binary())
        return nullptr;
    const auto& marker = rows.get_binary();
    if (!marker.has_subtype() || marker.subtype() >= parsed.tankRows.size())
        return nullptr;
    return &parsed.tankRows[std::size_t(marker.subtype())];
}

ParsedSurveyJson parseSurveyJson(const QByteArray& text)
{
    BoundedSurveyBuilder builder;
    Json::sax_parse(text.constBegin(), text.constEnd(), &builder);
    return std::move(builder.parsed);
}

} // namespace keltora
