/* A minimal X session manager for the session-end test.
 *
 * It listens on the local ICE transport only, prints its address
 * ("listening local/..."), accepts one client and waits for commands on
 * standard input:
 *   end      sends SaveYourself (SmSaveBoth, shutdown, interaction allowed,
 *            not fast), as a desktop does when the user logs out;
 *   end-other-cancels
 *            the same, but another program is taken to have cancelled the
 *            logout: ShutdownCancelled follows even a successful save.
 * It grants interaction whenever the client asks, and after SaveYourselfDone
 * sends Die if the save succeeded and nobody cancelled the shutdown, or
 * ShutdownCancelled otherwise. Every event is one line on standard output.
 * It exits 0 once the client has gone, 2 after the time limit (first
 * argument, seconds, default 60), 1 on a set-up error, 3 if its own output
 * fails. */
#define _POSIX_C_SOURCE 200809L

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>
#include <errno.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxListen = 8 };

static IceConn g_ice;            /* the one client's connection, once accepted */
static SmsConn g_sms;            /* its session-management connection */
static int g_clientGone;         /* the client closed or lost its connection */
static int g_shutdownCancelled;  /* the client cancelled during interaction */
static int g_saving;             /* a SaveYourself is waiting for its Done */
static int g_otherCancels;       /* another program cancels this shutdown */

static void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = vprintf(format, args);
    va_end(args);
    if (written < 0 || putchar('\n') == EOF || fflush(stdout) != 0)
        exit(3);
}

static void releaseClient(void)
{
    if (g_sms) {
        SmsCleanUp(g_sms);
        g_sms = NULL;
    }
    if (g_ice) {
        IceSetShutdownNegotiation(g_ice, False);
        IceCloseConnection(g_ice);
        g_ice = NULL;
    }
    g_clientGone = 1;
}

/* ICE's default handler exits the process; a lost client is an event here. */
static void ioError(IceConn ice) { (void)ice; }

/* Only clients on this machine's local transport are listened to at all. */
static Bool hostBasedAuth(char* hostName)
{
    return hostName && strncmp(hostName, "local/", 6) == 0 ? True : False;
}

static Status registerClient(SmsConn sms, SmPointer data, char* previousId)
{
    (void)data;
    free(previousId);
    char* id = SmsGenerateClientID(sms);
    if (!id) {
        say("error no-client-id");
        return 0;
    }
    SmsRegisterClientReply(sms, id);
    free(id);
    say("client-registered");
    return 1;
}

static void interactRequest(SmsConn sms, SmPointer data, int dialogType)
{
    (void)data;
    say("interact-request dialog=%s", dialogType == SmDialogError ? "error" : "normal");
    SmsInteract(sms);
    say("interact-granted");
}

static void interactDone(SmsConn sms, SmPointer data, Bool cancelShutdown)
{
    (void)sms;
    (void)data;
    say("interact-done cancel_shutdown=%d", cancelShutdown ? 1 : 0);
    if (cancelShutdown)
        g_shutdownCancelled = 1;
}

static void saveYourselfRequest(SmsConn sms, SmPointer data, int saveType, Bool shutdown, int interactStyle,
                                Bool fast, Bool global)
{
    (void)sms;
    (void)data;
    say("save-yourself-request type=%d shutdown=%d interact=%d fast=%d global=%d", saveType, shutdown ? 1 : 0,
        interactStyle, fast ? 1 : 0, global ? 1 : 0);
}

static void saveYourselfPhase2Request(SmsConn sms, SmPointer data)
{
    (void)data;
    say("save-yourself-phase2-request");
    SmsSaveYourselfPhase2(sms);
}

static void saveYourselfDone(SmsConn sms, SmPointer data, Bool success)
{
    (void)data;
    say("save-yourself-done success=%d", success ? 1 : 0);
    if (!g_saving)
        return;
    g_saving = 0;
    if (success && !g_shutdownCancelled && !g_otherCancels) {
        SmsDie(sms);
        say("die-sent");
    } else {
        SmsShutdownCancelled(sms);
        say("shutdown-cancelled-sent");
    }
}

static void closeConnection(SmsConn sms, SmPointer data, int count, char** reasons)
{
    (void)sms;
    (void)data;
    say("close-connection");
    SmFreeReasons(count, reasons);
    releaseClient();
}

static void setProperties(SmsConn sms, SmPointer data, int count, SmProp** props)
{
    (void)sms;
    (void)data;
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    free(props);
}

static void deleteProperties(SmsConn sms, SmPointer data, int count, char** names)
{
    (void)sms;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void getProperties(SmsConn sms, SmPointer data)
{
    (void)data;
    SmsReturnProperties(sms, 0, NULL);
}

static Status newClient(SmsConn sms, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char** failure)
{
    (void)data;
    if (g_sms) {
        /* One client only: a second one is refused with a reason. */
        *failure = strdup("one client only");
        return 0;
    }
    g_sms = sms;
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Accepts a pending connection and runs ICE's set-up exchange to its end. */
static void acceptClient(IceListenObj listener, double deadline)
{
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listener, &status);
    if (!ice || status != IceAcceptSuccess) {
        say("accept-failed");
        return;
    }
    IceConnectStatus connect;
    while ((connect = IceConnectionStatus(ice)) == IceConnectPending && now() < deadline) {
        struct pollfd p = {IceConnectionNumber(ice), POLLIN, 0};
        if (poll(&p, 1, 200) > 0 && IceProcessMessages(ice, NULL, NULL) == IceProcessMessagesIOError)
            break;
    }
    if (connect != IceConnectAccepted) {
        say("connect-failed");
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        return;
    }
    if (g_ice) {
        /* A second connection while the first still lives: not this test's. */
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
        return;
    }
    g_ice = ice;
}

static void runCommand(const char* line)
{
    const int otherCancels = strcmp(line, "end-other-cancels") == 0;
    if (strcmp(line, "end") == 0 || otherCancels) {
        if (!g_sms) {
            say("error no-client");
            return;
        }
        g_shutdownCancelled = 0;
        g_otherCancels = otherCancels;
        g_saving = 1;
        SmsSaveYourself(g_sms, SmSaveBoth, True, SmInteractStyleAny, False);
        say("save-yourself-sent shutdown=1 interact=any fast=0");
    } else {
        say("error unknown-command %s", line);
    }
}

int main(int argc, char** argv)
{
    const double limit = argc > 1 ? atof(argv[1]) : 60.0;
    const double deadline = now() + (limit > 0 ? limit : 60.0);
    char error[256] = "";

    IceSetIOErrorHandler(ioError);
    if (!SmsInitialize("ardemix-test-sm", "1.0", newClient, NULL, hostBasedAuth, sizeof error, error)) {
        fprintf(stderr, "minimal_sm: SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        fprintf(stderr, "minimal_sm: IceListenForConnections: %s\n", error);
        return 1;
    }
    /* The tcp listeners are never polled: no connection from the network is accepted. */
    IceListenObj local[kMaxListen];
    int localCount = 0;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], hostBasedAuth);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (address && strncmp(address, "local/", 6) == 0 && localCount < kMaxListen) {
            if (localCount == 0)
                say("listening %s", address);
            local[localCount++] = listeners[i];
        }
        free(address);
    }
    if (localCount == 0) {
        fprintf(stderr, "minimal_sm: no local ICE transport\n");
        IceFreeListenObjs(count, listeners);
        return 1;
    }

    int exitCode = 2;
    int stdinOpen = 1;
    char line[128];
    size_t lineLength = 0;
    while (now() < deadline) {
        struct pollfd fds[kMaxListen + 2];
        int n = 0;
        for (int i = 0; i < localCount; ++i)
            fds[n++] = (struct pollfd){IceGetListenConnectionNumber(local[i]), POLLIN, 0};
        const int iceIndex = g_ice ? n : -1;
        if (g_ice)
            fds[n++] = (struct pollfd){IceConnectionNumber(g_ice), POLLIN, 0};
        const int stdinIndex = stdinOpen ? n : -1;
        if (stdinOpen)
            fds[n++] = (struct pollfd){STDIN_FILENO, POLLIN, 0};
        const int ready = poll(fds, (nfds_t)n, 200);
        if (ready < 0 && errno != EINTR) {
            perror("minimal_sm: poll");
            exitCode = 1;
            break;
        }
        if (ready <= 0)
            continue;
        for (int i = 0; i < localCount; ++i)
            if (fds[i].revents & POLLIN)
                acceptClient(local[i], deadline);
        if (iceIndex >= 0 && fds[iceIndex].revents) {
            if (IceProcessMessages(g_ice, NULL, NULL) == IceProcessMessagesIOError) {
                say("client-gone");
                releaseClient();
            }
        }
        if (g_clientGone) {
            exitCode = 0;
            break;
        }
        if (stdinIndex >= 0 && fds[stdinIndex].revents) {
            char c;
            const ssize_t got = read(STDIN_FILENO, &c, 1);
            if (got <= 0) {
                stdinOpen = 0;
            } else if (c == '\n') {
                line[lineLength] = '\0';
                runCommand(line);
                lineLength = 0;
            } else if (lineLength + 1 < sizeof line) {
                line[lineLength++] = c;
            }
        }
    }
    if (exitCode == 2)
        say("timeout");
    releaseClient();
    IceFreeListenObjs(count, listeners);
    return exitCode;
}
