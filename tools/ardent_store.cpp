// The stand-in store service: ardent_store --port P [--users FILE] [--home DIR] [--tap FILE] [--inject FILE]
// serves on 127.0.0.1:P until interrupted; ardent_store --selftest runs a host and a guest client against
// a service of its own and prints what they managed. Questions to a running service on port P:
// --servers [USER] prints the LAN, friends and internet lists it would answer (USER's friends list; none
// without), --invite FROM TO sends TO a join request for FROM's hosted game, --stats USER prints USER's
// counters and achievements.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"
#include "net/Vorlix_SteamMultiplayer/storeservice.h"

namespace {
StoreService* gService = nullptr;

void OnSignal(int) {
  if (gService) gService->Stop();
}

int Usage() {
  fprintf(stderr,
          "usage: ardent_store --port P [--users FILE] [--home DIR] [--tap FILE] [--inject FILE]\n"
          "       ardent_store --port P --servers [USER] | --invite FROM TO | --stats USER\n"
          "       ardent_store --selftest\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  long port = -1;
  std::string users, home, tap, inject;
  int query = 0;
  std::string queryA, queryB;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--selftest") {
      const std::string result = StoreSelfTest();
      printf("%s\n", result.c_str());
      return result == "host=0 guest=1 a->b=ok b->a=ok" ? 0 : 1;
    }
    if (arg == "--servers") {
      query = STORE_QUERY_SERVERS;
      if (i + 1 < argc && argv[i + 1][0] != '-') queryA = argv[++i];
      continue;
    }
    if (arg == "--invite") {
      if (i + 2 >= argc) return Usage();
      query = STORE_QUERY_INVITE;
      queryA = argv[++i];
      queryB = argv[++i];
      continue;
    }
    if (arg == "--stats") {
      if (i + 1 >= argc) return Usage();
      query = STORE_QUERY_STATS;
      queryA = argv[++i];
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--port")
      port = strtol(value.c_str(), nullptr, 10);
    else if (arg == "--users")
      users = value;
    else if (arg == "--home")
      home = value;
    else if (arg == "--tap")
      tap = value;
    else if (arg == "--inject")
      inject = value;
    else
      return Usage();
  }
  if (port < 0 || port > 65535) return Usage();
  if (query) {
    if (port == 0) return Usage();
    const std::string answer = StoreServiceQuery(static_cast<uint16_t>(port), static_cast<uint8_t>(query), queryA, queryB);
    fputs(answer.c_str(), stdout);
    return answer.find("does not answer") != std::string::npos ||
                   answer.find("without an answer") != std::string::npos
               ? 1
               : 0;
  }
  if (!home.empty()) vorlix_openLogFiles(home, true, false);
  StoreService service;
  if (!users.empty() && !service.LoadUsers(users)) return 1;
  if (!tap.empty() && !service.SetTap(tap)) {
    fprintf(stderr, "cannot write the tap file %s\n", tap.c_str());
    return 1;
  }
  if (!inject.empty()) service.SetInjectFile(inject);
  if (!service.Listen(static_cast<uint16_t>(port))) return 1;
  gService = &service;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  service.Run();
  return 0;
}
