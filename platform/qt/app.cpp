// The application object, the command line and the message loop.
#include "platform/app.h"

#include <QApplication>
#include <QEventLoop>
#include <clocale>
#include <cstdio>
#include <map>

#include "platform/qt/runtime.h"

namespace plat {
namespace {

std::map<std::string, std::wstring> gOptions;
QApplication* gApp = nullptr;
int gArgc = 1;
char gArg0[] = "kalvora";
char* gArgv[] = {gArg0, nullptr};

}  // namespace

std::wstring CommandLineOption(const std::string& name) {
    auto it = gOptions.find(name);
    return it == gOptions.end() ? std::wstring() : it->second;
}

void SetCommandLineOption(const std::string& name, const std::wstring& value) {
    gOptions[name] = value;
}

bool EnsureApplication() {
    if (gApp) return true;
    if (QApplication::instance()) return true;
    gApp = new QApplication(gArgc, gArgv);
    // Qt hands the environment's locale to the C library; numbers stay with ".".
    std::setlocale(LC_NUMERIC, "C");
#ifdef KALVORA_HAVE_QRC
    InitResources();
#endif
    return true;
}

bool InitPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0 && i + 1 < argc)
            SetCommandLineOption(a.substr(2), QString::fromLocal8Bit(argv[++i]).toStdWString());
    }
    return EnsureApplication();
}

}  // namespace plat
