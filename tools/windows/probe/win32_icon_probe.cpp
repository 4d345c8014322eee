// Prints what Windows (or Wine) finds of a program's icon, one line a file given:
//   <file>: shell-icons=<n> sizes=<w>x<h>,... loaded-256=<w>x<h>|none
// shell-icons is what the shell counts (ExtractIconExW), sizes the images of the program's first
// icon group, loaded-256 the size of the image the system gives for a 256-pixel icon.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

#pragma pack(push, 2)
struct IconGroupEntry
{
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
struct IconGroup
{
    WORD reserved;
    WORD type;
    WORD count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

BOOL CALLBACK takeFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    auto* first = reinterpret_cast<std::wstring*>(found);
    *first = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name);
    return FALSE;
}

std::string describe(const wchar_t* path)
{
    std::string line = "shell-icons=" + std::to_string(ExtractIconExW(path, -1, nullptr, nullptr, 0));
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return line + " sizes= loaded-256=none";
    std::wstring group;
    EnumResourceNamesW(module, RT_GROUP_ICON, takeFirstName, reinterpret_cast<LONG_PTR>(&group));
    std::string sizes;
    std::string loaded = "none";
    if (!group.empty()) {
        if (HRSRC found = FindResourceW(module, group.c_str(), RT_GROUP_ICON)) {
            const auto* icons = static_cast<const IconGroup*>(LockResource(LoadResource(module, found)));
            for (WORD i = 0; icons && i < icons->count; ++i) {
                const int width = icons->entries[i].width ? icons->entries[i].width : 256;
                const int height = icons->entries[i].height ? icons->entries[i].height : 256;
                sizes += (sizes.empty() ? "" : ",") + std::to_string(width) + "x" + std::to_string(height);
            }
        }
        if (HICON icon = static_cast<HICON>(LoadImageW(module, group.c_str(), IMAGE_ICON, 256, 256, 0))) {
            ICONINFO info {};
            BITMAP bitmap {};
            if (GetIconInfo(icon, &info) && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap))
                loaded = std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
    }
    FreeLibrary(module);
    return line + " sizes=" + sizes + " loaded-256=" + loaded;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    for (int i = 1; i < argc; ++i) {
        char name[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, name, sizeof(name), nullptr, nullptr);
        std::printf("%s: %s\n", name, describe(argv[i]).c_str());
    }
    std::fflush(stdout);
    return argc > 1 ? 0 : 2;
}
