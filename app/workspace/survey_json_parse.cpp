#include "workspace/survey_json_parse.h"

#include "common/errors.h"
#include "workspace/survey_file.h"

#include <QLocale>
#include <QString>

#include <string>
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

// Builds the value as nlohmann's own DOM parser would, with the counts and bounds of a survey
// file. An object's members are a list: looking each new key up in it (as inserting by key does)
// costs a step per member already there, so a hash set of the keys refuses a member given twice
// and the member is appended.
class BoundedSurveyBuilder
{
public:
    Json root;

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(value); }
    bool string(Json::string_t& value)
    {
        if (++m_texts > maxSurveyFileTexts) {
            throw OperationError(QStringLiteral("the file holds more than %1 texts, far more than any survey.")
                                     .arg(count(maxSurveyFileTexts)));
        }
        return place(std::move(value));
    }
    bool binary(Json::binary_t& value) { return place(std::move(value)); }

    bool start_object(std::size_t)
    {
        checkDepth();
        Json* object = placed(Json::value_t::object);
        m_open.push_back({object, {}});
        return true;
    }

    bool key(Json::string_t& name)
    {
        Open& object = m_open.back();
        if (object.keys.size() >= std::size_t(maxSurveyFileMembers)) {
            throw OperationError(
                QStringLiteral("an object of the file has more than %1 members, far more than any survey.")
                    .arg(count(maxSurveyFileMembers)));
        }
        if (!object.keys.insert(name).second) {
            throw OperationError(QStringLiteral("the member \u201C%1\u201D is given twice.")
                                     .arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        }
        auto& members = static_cast<Json::object_t::Container&>(object.value->get_ref<Json::object_t&>());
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
        Json* array = placed(Json::value_t::array);
        m_open.push_back({array, {}});
        return true;
    }

    bool end_array()
    {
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
    struct Open
    {
        Json* value;
        std::unordered_set<std::string> keys; // of an object
    };

    template<typename Value>
    bool place(Value&& value)
    {
        placed(std::forward<Value>(value));
        return true;
    }

    // Puts a value where the parser is: the whole file, the next element of the open list or the
    // value of the member just named.
    template<typename Value>
    Json* placed(Value&& value)
    {
        if (++m_values > maxSurveyFileValues) {
            throw OperationError(QStringLiteral("the file holds more than %1 values, far more than any survey.")
                                     .arg(count(maxSurveyFileValues)));
        }
        if (m_open.empty()) {
            root = Json(std::forward<Value>(value));
            return &root;
        }
        Json& parent = *m_open.back().value;
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            if (elements.size() >= std::size_t(maxSurveyFileListElements)) {
                throw OperationError(
                    QStringLiteral("a list of the file has more than %1 elements, far more than any survey.")
                        .arg(count(maxSurveyFileListElements)));
            }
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
    qint64 m_values = 0;
    qint64 m_texts = 0;
};

} // namespace

Json parseSurveyJson(const QByteArray& text)
{
    BoundedSurveyBuilder builder;
    Json::sax_parse(text.constBegin(), text.constEnd(), &builder);
    return std::move(builder.root);
}

} // namespace keltora
