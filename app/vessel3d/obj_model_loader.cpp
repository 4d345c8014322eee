#include "obj_model_loader.h"

#include "vessel3d/obj_limits.h"

#include "common/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <istream>
#include <map>
#include <new>
#include <streambuf>

namespace keltora {

namespace {

// The bytes of a file in memory as a stream, without a copy.
class MemoryBuffer : public std::streambuf
{
public:
    MemoryBuffer(char* data, std::size_t size) { setg(data, data, data + size); }
};

// The same, handed to the parser 64 KiB at a time: a cancel seen between two pieces ends the
// text there, so the parser stops within a moment.
class CancellableBuffer : public std::streambuf
{
public:
    CancellableBuffer(char* data, std::size_t size, const std::atomic<bool>* cancelled)
        : m_end(data + size)
        , m_cancelled(cancelled)
    {
        setg(data, data, data + std::min<std::size_t>(size, chunk));
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (egptr() >= m_end || (m_cancelled && m_cancelled->load()))
            return traits_type::eof();
        char* next = egptr();
        setg(next, next, next + std::min<std::ptrdiff_t>(m_end - next, std::ptrdiff_t(chunk)));
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr std::size_t chunk = 64 * 1024;
    char* m_end;
    const std::atomic<bool>* m_cancelled;
};

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load();
}

QString cancelledMessage()
{
    return QStringLiteral("Loading the model was cancelled.");
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Material libraries named by the model: only regular files in the model's own folder, named
// plainly (no folder part, no ".."), each within the size bound. Anything else is not opened and
// the model keeps its default colours; a library past a bound refuses the model.
class FolderMaterialReader : public tinyobj::MaterialReader
{
public:
    explicit FolderMaterialReader(const QString& folder)
        : m_folder(QFileInfo(folder).canonicalFilePath())
    {
    }

    bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
        std::map<std::string, int>* matMap, std::string* warn, std::string* err) override
    {
        Q_UNUSED(warn);
        Q_UNUSED(err);
        const QString name = QString::fromUtf8(matId.data(), qsizetype(matId.size()));
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        const QFileInfo info(m_folder + QLatin1Char('/') + name);
        // A link may stand beside the model, but what it names must lie there too.
        if (!info.isFile() || info.canonicalPath() != m_folder)
            return false;
        if (++m_files > maxMtlFiles) {
            limitError = QStringLiteral("The OBJ file names more than 16 material files.");
            return false;
        }
        QByteArray bytes;
        const RegularFileCheck read = readRegularFile(info.canonicalFilePath(), maxMtlFileBytes, bytes);
        if (read.problem == RegularFileProblem::tooLarge) {
            limitError
                = QStringLiteral("The material file \u201C") + name + QStringLiteral("\u201D is larger than 1 MB.");
            return false;
        }
        if (!read.ok())
            return false;
        m_totalBytes += bytes.size();
        if (m_totalBytes > maxMtlTotalBytes) {
            limitError = mtlTooLargeTogetherMessage();
            return false;
        }
        m_materials += materialCount(bytes);
        if (m_materials > maxObjMaterials) {
            limitError = mtlTooManyMaterialsMessage();
            return false;
        }
        MemoryBuffer buffer(bytes.data(), std::size_t(bytes.size()));
        std::istream stream(&buffer);
        std::string warning;
        std::string error;
        tinyobj::LoadMtl(matMap, materials, &stream, &warning, &error);
        return true;
    }

    QString limitError;

private:
    // The "newmtl" lines of a material file, each one material the parser keeps (about 1 kB each).
    static std::int64_t materialCount(const QByteArray& bytes)
    {
        std::int64_t count = 0;
        for (qsizetype at = bytes.indexOf("newmtl"); at >= 0; at = bytes.indexOf("newmtl", at + 6)) {
            qsizetype before = at - 1;
            while (before >= 0 && isBlank(bytes[before]))
                --before;
            if (before < 0 || bytes[before] == '\n' || bytes[before] == '\r')
                ++count;
        }
        return count;
    }

    QString m_folder;
    int m_files = 0;
    std::int64_t m_totalBytes = 0;
    std::int64_t m_materials = 0;
};

// One pass over the text before the parser sees it: counts what the bounds limit and turns the
// skin-weight lines ("vw ...", which nothing here draws and whose numbers the parser converts
// without a range check) into comments. Lines end at LF, CR or CR LF, as the parser reads them.
QString scanObjText(QByteArray& text)
{
    char* data = text.data();
    const qsizetype size = text.size();
    std::int64_t vertices = 0, texcoords = 0, normals = 0, corners = 0, groups = 0;
    qsizetype i = 0;
    while (i < size) {
        qsizetype lineEnd = i;
        while (lineEnd < size && data[lineEnd] != '\n' && data[lineEnd] != '\r')
            ++lineEnd;
        qsizetype k = i;
        while (k < lineEnd && isBlank(data[k]))
            ++k;
        const qsizetype left = lineEnd - k;
        const char* t = data + k;
        if (left >= 2 && t[0] == 'v' && isBlank(t[1])) {
            ++vertices;
        } else if (left >= 3 && t[0] == 'v' && t[1] == 'w' && isBlank(t[2])) {
            data[k] = '#';
        } else if (left >= 3 && t[0] == 'v' && t[1] == 't' && isBlank(t[2])) {
            ++texcoords;
        } else if (left >= 3 && t[0] == 'v' && t[1] == 'n' && isBlank(t[2])) {
            ++normals;
        } else if (left >= 2 && (t[0] == 'f' || t[0] == 'l' || t[0] == 'p') && isBlank(t[1])) {
            std::int64_t n = 0;
            for (qsizetype j = 1; j < left; ++j) {
                if (!isBlank(t[j]) && isBlank(t[j - 1]))
                    ++n;
            }
            if (t[0] == 'f' && n > maxObjFaceCorners)
                return objTooManyFaceCornersMessage();
            // A face of n corners is n - 2 triangles; lines and points count by their corners.
            corners += t[0] == 'f' ? std::max<std::int64_t>(0, n - 2) * 3 : n;
        } else if (left >= 2 && (t[0] == 'g' || t[0] == 'o') && isBlank(t[1])) {
            ++groups;
        } else if (left >= 7 && std::strncmp(t, "usemtl", 6) == 0 && isBlank(t[6])) {
            ++groups;
        }
        if (vertices > maxObjVertices || texcoords > maxObjVertices || normals > maxObjVertices)
            return objTooManyVerticesMessage();
        if (corners > 3 * maxObjTriangles)
            return objTooManyTrianglesMessage();
        if (groups > maxObjGroups)
            return objTooManyGroupsMessage();
        i = lineEnd + 1;
    }
    return {};
}

// A face as triangles, in time linear in its corners: a quad is cut along its shorter diagonal,
// a larger polygon as a fan from its first corner (the faces of a model are convex).
void appendTriangles(
    const std::vector<int>& corners, const std::vector<QVector3D>& vertices, std::vector<std::uint32_t>& triangles)
{
    const auto put = [&triangles, &corners](std::size_t a, std::size_t b, std::size_t c) {
        triangles.push_back(static_cast<std::uint32_t>(corners[a]));
        triangles.push_back(static_cast<std::uint32_t>(corners[b]));
        triangles.push_back(static_cast<std::uint32_t>(corners[c]));
    };
    if (corners.size() == 4) {
        const auto at = [&](std::size_t k) { return vertices[static_cast<std::size_t>(corners[k])]; };
        if ((at(2) - at(0)).lengthSquared() < (at(3) - at(1)).lengthSquared()) {
            put(0, 1, 2);
            put(0, 2, 3);
        } else {
            put(0, 1, 3);
            put(1, 2, 3);
        }
        return;
    }
    for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        put(0, k, k + 1);
}

// The parser's own text names its internals ("Failed parse `f' line ..."): say what is wrong in
// plain words, with the line when it gives one.
QString parseFailure(const std::string& parserText)
{
    const QString text = QString::fromStdString(parserText);
    static const QRegularExpression lineNumber(QStringLiteral("line (\\d+)"));
    const QRegularExpressionMatch line = lineNumber.match(text);
    QString message = QStringLiteral("The OBJ file is damaged or is not a Wavefront OBJ model");
    if (line.hasMatch())
        message += QStringLiteral(" (line ") + line.captured(1) + QLatin1Char(')');
    return message + QLatin1Char('.');
}

LoadedObjModel parseObjModel(const QString& path, const std::atomic<bool>* cancelled)
{
    LoadedObjModel model;
    const QFileInfo info(path);
    if (!info.exists()) {
        model.error = QStringLiteral("OBJ file not found.");
        return model;
    }
    QByteArray text;
    switch (readRegularFile(info.absoluteFilePath(), maxObjFileBytes, text).problem) {
    case RegularFileProblem::none:
        break;
    case RegularFileProblem::folder:
    case RegularFileProblem::notRegular:
        model.error = objNotAFileMessage();
        return model;
    case RegularFileProblem::tooLarge:
        model.error = objTooLargeMessage();
        model.limitPassed = true;
        return model;
    case RegularFileProblem::cannotOpen:
    case RegularFileProblem::cannotRead:
        model.error = QStringLiteral("The OBJ file could not be opened.");
        return model;
    }
    if (isCancelled(cancelled)) {
        model.error = cancelledMessage();
        return model;
    }
    const QString bound = scanObjText(text);
    if (!bound.isEmpty()) {
        model.error = bound;
        model.limitPassed = true;
        return model;
    }

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::string error;
    FolderMaterialReader materialReader(info.absolutePath());
    CancellableBuffer buffer(text.data(), std::size_t(text.size()), cancelled);
    std::istream stream(&buffer);
    const bool parsed
        = tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &stream, &materialReader, false, false);
    text = QByteArray();
    if (isCancelled(cancelled)) {
        model.error = cancelledMessage();
        return model;
    }
    if (!materialReader.limitError.isEmpty()) {
        model.error = materialReader.limitError;
        model.limitPassed = true;
        return model;
    }
    if (!parsed) {
        model.error = parseFailure(error);
        return model;
    }

    auto vertices = std::make_shared<std::vector<QVector3D>>(attrib.vertices.size() / 3);
    static_assert(sizeof(QVector3D) == 3 * sizeof(float));
    if (!vertices->empty())
        std::memcpy(static_cast<void*>(vertices->data()), attrib.vertices.data(), vertices->size() * sizeof(QVector3D));
    for (const QVector3D& v : *vertices) {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z())) {
            model.error = QStringLiteral("OBJ vertex is not a finite number.");
            return model;
        }
    }
    const auto vertexCount = static_cast<int>(vertices->size());

    for (const tinyobj::shape_t& shape : shapes) {
        if (isCancelled(cancelled)) {
            LoadedObjModel stopped;
            stopped.error = cancelledMessage();
            return stopped;
        }
        // One mesh per material within the group, in the order the materials first appear.
        std::map<int, std::shared_ptr<Mesh>> byMaterial;
        std::vector<std::shared_ptr<Mesh>> order;
        const auto& faceSizes = shape.mesh.num_face_vertices;
        const auto& indices = shape.mesh.indices;
        std::size_t offset = 0;
        for (std::size_t f = 0; f < faceSizes.size(); ++f) {
            const int count = faceSizes[f];
            const std::size_t first = offset;
            offset += static_cast<std::size_t>(std::max(count, 0));
            if (count < 3)
                continue;
            const int materialId = f < shape.mesh.material_ids.size() ? shape.mesh.material_ids[f] : -1;
            auto& mesh = byMaterial[materialId];
            if (!mesh) {
                mesh = std::make_shared<Mesh>();
                mesh->name = QString::fromStdString(shape.name);
                mesh->vertices = vertices;
                if (materialId >= 0 && materialId < static_cast<int>(materials.size())) {
                    const tinyobj::material_t& m = materials[static_cast<std::size_t>(materialId)];
                    mesh->material.name = QString::fromStdString(m.name);
                    mesh->material.diffuse = QVector3D(m.diffuse[0], m.diffuse[1], m.diffuse[2]);
                    mesh->material.opacity = std::isfinite(m.dissolve) ? std::clamp(m.dissolve, 0.0f, 1.0f) : 1.0f;
                }
                order.push_back(mesh);
            }
            std::vector<int> corners(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k) {
                const int index = indices[first + static_cast<std::size_t>(k)].vertex_index;
                if (index < 0 || index >= vertexCount) {
                    // Nothing of the groups read before this one is kept.
                    LoadedObjModel failed;
                    failed.error = QStringLiteral("OBJ face refers to a missing vertex.");
                    return failed;
                }
                corners[static_cast<std::size_t>(k)] = index;
            }
            appendTriangles(corners, *vertices, mesh->indices);
        }
        for (auto& mesh : order) {
            model.triangleCount += mesh->triangleCount();
            model.meshes.push_back(std::move(mesh));
        }
    }
    if (model.triangleCount == 0) {
        model.meshes.clear();
        model.error = QStringLiteral("OBJ file has no triangles.");
    }
    return model;
}

} // namespace

LoadedObjModel loadObjModel(const QString& path, const std::atomic<bool>* cancelled)
{
    LoadedObjModel failed;
    try {
        return parseObjModel(path, cancelled);
    } catch (const std::bad_alloc&) {
        failed.error = QStringLiteral("There is not enough memory to load this OBJ model.");
        failed.limitPassed = true;
    } catch (const std::exception&) {
        failed.error = QStringLiteral("The OBJ model could not be read.");
    }
    return failed;
}

} // namespace keltora
