// Start-up of the bench program: time from process start to the bench
// window first shown (exposed and painted), and the resident memory then.
// Starts itself again as a child a few times, as the program would be
// started, and prints the median and the spread:
//   window_startup [runs]            (offscreen platform unless one is set)
// The child does what the program's entry does, from its run folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "benchfont.h"
#include "programwindows.h"

namespace {

long long NowMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Reports when the bench window has been exposed and painted once: the
// window paints all its widgets while it handles its first update request.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && !m_done) {
            m_done = true;
            // Queued: reported once the frame has been drawn.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%lld %ld\n", NowMicroseconds(), ResidentKilobytes());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

int Child(char* program)
{
    int qtArgc = 1;
    char* qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(ardemix::BenchFont());
    ardemix::ProgramWindows windows;
    FirstFrame firstFrame;
    windows.Bench.installEventFilter(&firstFrame);
    windows.Bench.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child")
        return Child(argv[0]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (chdir(ARDEMIX_RUN_DIR) != 0) {
        std::perror(ARDEMIX_RUN_DIR);
        return 1;
    }
    std::vector<double> millis;
    std::vector<long> kilobytes;
    for (int i = 0; i < runs; ++i) {
        int out[2];
        if (pipe(out) != 0)
            return 1;
        const long long start = NowMicroseconds();
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl("/proc/self/exe", argv[0], "--child", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char line[128] = {};
        const ssize_t got = read(out[0], line, sizeof line - 1);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        long long shown = 0;
        long rss = 0;
        if (got <= 0 || std::sscanf(line, "%lld %ld", &shown, &rss) != 2) {
            std::fprintf(stderr, "run %d: no window reported\n", i);
            return 1;
        }
        millis.push_back(static_cast<double>(shown - start) / 1000.0);
        kilobytes.push_back(rss);
    }
    std::sort(millis.begin(), millis.end());
    std::sort(kilobytes.begin(), kilobytes.end());
    const auto mid = static_cast<std::size_t>(runs / 2);
    std::printf("platform %s, %d runs\n", qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("start-up to first window: median %.1f ms (min %.1f, max %.1f)\n", millis[mid], millis.front(),
                millis.back());
    std::printf("resident memory then: median %.1f MB (min %.1f, max %.1f)\n", kilobytes[mid] / 1024.0,
                kilobytes.front() / 1024.0, kilobytes.back() / 1024.0);
    return 0;
}
