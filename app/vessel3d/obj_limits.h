#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace keltora {

// Bounds on what an OBJ model may hold. A vessel model worth drawing stays far below them (the
// built-in one is 0.6 MB with 10,000 vertices and 37,000 triangles); a hostile or runaway file
// passes them early, and the reading stops there instead of filling the memory.
inline constexpr std::int64_t maxObjFileBytes = 64LL * 1024 * 1024;
inline constexpr std::int64_t maxObjVertices = 1'000'000;
inline constexpr std::int64_t maxObjTriangles = 1'000'000;
// Texture coordinates and normals each as many as vertices; groups, objects and material
// switches together at most 10,000.
inline constexpr std::int64_t maxObjGroups = 10'000;
// Material libraries: regular files in the model's own folder, each at most 1 MB, at most 16 of
// them for one model.
inline constexpr std::int64_t maxMtlFileBytes = 1024 * 1024;
inline constexpr int maxMtlFiles = 16;
// All material files of one model together, and the materials they define: a vessel has a few
// dozen materials in a few kB.
inline constexpr std::int64_t maxMtlTotalBytes = 1024 * 1024;
inline constexpr int maxObjMaterials = 10'000;
// Corners of one face: a model's polygons have a handful; faces are cut into triangles as a fan,
// in time linear in their corners.
inline constexpr std::int64_t maxObjFaceCorners = 1'000;

// A bound passed while reading; its text is a plain sentence for the user.
class ObjLimitError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline QString objTooLargeMessage()
{
    return QStringLiteral("The OBJ file is larger than 64 MB.");
}

inline QString objTooManyVerticesMessage()
{
    return QStringLiteral("The OBJ file has more than 1,000,000 vertices.");
}

inline QString objTooManyTrianglesMessage()
{
    return QStringLiteral("The OBJ file has more than 1,000,000 triangles.");
}

inline QString objTooManyGroupsMessage()
{
    return QStringLiteral("The OBJ file has more than 10,000 groups.");
}

inline QString objTooManyFaceCornersMessage()
{
    return QStringLiteral("The OBJ file has a face of more than 1,000 corners.");
}

inline QString mtlTooLargeTogetherMessage()
{
    return QStringLiteral("The material files of the OBJ model are larger than 1 MB together.");
}

inline QString mtlTooManyMaterialsMessage()
{
    return QStringLiteral("The material files of the OBJ model define more than 10,000 materials.");
}

inline QString objNotAFileMessage()
{
    return QStringLiteral("The OBJ path is not a regular file.");
}

} // namespace keltora
