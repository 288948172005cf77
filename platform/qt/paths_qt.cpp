// SPDX-License-Identifier: GPL-3.0-or-later
// Folders and files of the running program on a desktop: command line first,
// then the environment, then the XDG defaults.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <cwctype>

#include "platform/paths.h"

namespace plat {
namespace {

// Finds the settings file, the documents folder and the program file, maps device-style paths into
// the documents folder, and turns locale names into numeric language ids. The folder lookups take
// the first source that is not empty and cache nothing, so SetCommandLineOverrides has to run
// before the first lookup if callers are to agree on one place.
std::wstring g_settingsOverride;
std::wstring g_documentsOverride;

std::wstring EnvValue(const char* name) { return qEnvironmentVariable(name).toStdWString(); }

// Callers append a rest that starts with a slash, so "/a//" becomes "/a". A lone "/" is kept,
// because the loop stops at one character.
std::wstring WithoutTrailingSlash(QString dir) {
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir.toStdWString();
}

}  // namespace

void SetCommandLineOverrides(const std::wstring& settingsPath, const std::wstring& documentsDir) {
    g_settingsOverride = settingsPath;
    g_documentsOverride = documentsDir;
}

std::wstring SettingsFilePath() {
    if (!g_settingsOverride.empty()) return g_settingsOverride;
    std::wstring env = EnvValue("KALVORA_SETTINGS");
    if (!env.empty()) return env;
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return (config + QStringLiteral("/kalvora/settings.json")).toStdWString();
}

std::wstring DocumentsFolder() {
    if (!g_documentsOverride.empty())
        return WithoutTrailingSlash(QString::fromStdWString(g_documentsOverride));
    std::wstring env = EnvValue("KALVORA_DOCUMENTS");
    if (!env.empty()) return WithoutTrailingSlash(QString::fromStdWString(env));
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath() + QStringLiteral("/Documents");
    return WithoutTrailingSlash(docs);
}

// The prefix matches in either case and is swapped for DocumentsFolder(). With documents in
// /home/u/Documents, "\My Documents\a\b.txt" becomes "/home/u/Documents/a/b.txt". A path without
// the prefix comes back unchanged, its backslashes included.
std::wstring MapDevicePath(const std::wstring& path) {
    static const std::wstring prefix = L"\\my documents";
    if (path.size() < prefix.size()) return path;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(path[i])) != prefix[i]) return path;
    std::wstring rest = path.substr(prefix.size());
    if (!rest.empty() && rest[0] != L'\\') return path;  // "\My Documents2" is another folder
    for (wchar_t& c : rest)
        if (c == L'\\') c = L'/';
    return DocumentsFolder() + rest;
}

std::wstring ProgramFilePath() {
    // Qt knows the program's path only once an application object exists; before that the kernel's
    // link to the running executable is read.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdWString();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdWString();
}

uint32_t LanguageIdOfLocale(const std::wstring& localeName) {
    // Primary language with its usual default region.
    static const struct {
        const char* code;
        uint32_t id;
    } ids[] = {
        {"ar", 1025}, {"bg", 1026}, {"ca", 1027}, {"zh", 2052}, {"cs", 1029}, {"da", 1030},
        {"de", 1031}, {"el", 1032}, {"en", 1033}, {"es", 3082}, {"fi", 1035}, {"fr", 1036},
        {"he", 1037}, {"hu", 1038}, {"is", 1039}, {"it", 1040}, {"ja", 1041}, {"ko", 1042},
        {"nl", 1043}, {"nb", 1044}, {"no", 1044}, {"pl", 1045}, {"pt", 2070}, {"ro", 1048},
        {"ru", 1049}, {"hr", 1050}, {"sk", 1051}, {"sq", 1052}, {"sv", 1053}, {"th", 1054},
        {"tr", 1055}, {"id", 1057}, {"uk", 1058}, {"be", 1059}, {"sl", 1060}, {"et", 1061},
        {"lv", 1062}, {"lt", 1063}, {"fa", 1065}, {"vi", 1066}, {"hy", 1067}, {"ka", 1079},
        {"kk", 1087}, {"sr", 2074},
    };
    // Both spellings end up with underscores: "pt-BR.UTF-8" turns into "pt_br.utf_8", which splits
    // into "pt" and "br" and gives 1046. The region counts only for "pt" and "zh"; "de_AT" gives
    // the plain German 1031, and a language not in the table gives 1033.
    QString name = QString::fromStdWString(localeName).toLower().replace(QLatin1Char('-'), '_');
    QString lang = name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0);
    QString region = name.section(QLatin1Char('_'), 1, 1).section(QLatin1Char('.'), 0, 0);
    if (lang == QLatin1String("pt") && region == QLatin1String("br")) return 1046;
    if (lang == QLatin1String("zh") && (region == QLatin1String("tw") || region == "hant"))
        return 1028;
    for (const auto& entry : ids)
        if (lang == QLatin1String(entry.code)) return entry.id;
    return 1033;
}

uint32_t UserInterfaceLanguage() {
    QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) return 1033;
    return LanguageIdOfLocale(languages.first().toStdWString());
}

}  // namespace plat
