// The manager chain: priorities, the answer rules of a run, modal runs and runs in place of another.
#include "shell/manager.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "adventure/advmgr.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "support/gl_driver_preload.h"
#include "support/shell_fixture.h"

namespace {

// Shared by every recording manager, so the order of entries is the order of offers across the
// whole chain, nested runs included. Tests compare the entire log, which makes an extra, missing
// or reordered offer fail.
std::vector<std::string> gOffers;
// Scripted input: one message goes into the ring on each take, as if typed while the run runs.
std::deque<EventMessage> gPending;

// A manager of a given class whose answers come from a script; every offer is recorded as
// "label:type" or "label:type.subtype".
template <typename Base>
class Recording : public Base {
 public:
  explicit Recording(std::string label) : label(std::move(label)) {}
  // The adventure manager joins the chain without its screen and art, which the chain's rules do not need.
  int Open(int p) override {
    // A failing open returns before any base class opens, so the manager's open state stays as it
    // was. The return below has no else, so it is compiled for the adventure manager too, though
    // never reached there.
    if constexpr (std::is_base_of_v<advManager, Base>) return failOpen ? 1 : baseManager::Open(p);
    return failOpen ? 1 : Base::Open(p);
  }
  void Close() override {
    if constexpr (std::is_base_of_v<advManager, Base>)
      baseManager::Close();
    else
      Base::Close();
  }
  // The log entry is written before the script runs, so it shows the message as it arrived, not as
  // the script rewrites it. A zero subtype is left out: an idle message gives "A:0", a typed 'k'
  // gives "A:1.107".
  int ProcessMessage(EventMessage& msg) override {
    ++calls;
    gOffers.push_back(label + ":" + std::to_string(msg.type) +
                      (msg.subtype ? "." + std::to_string(msg.subtype) : ""));
    return script ? script(msg, calls) : MSG_NOT_HANDLED;
  }
  std::string label;
  bool failOpen = false;
  int calls = 0;
  // Left empty, it makes the manager answer MSG_NOT_HANDLED, so the message goes on. The second
  // argument is the count of offers so far, starting at 1 and carrying on across runs.
  std::function<int(EventMessage&, int call)> script;
};
using Scripted = Recording<baseManager>;

// The window manager in the chain without its screen: its opening starts the screen layer, which the
// chain's rules do not need.
class ChainWindowManager : public Recording<heroWindowManager> {
 public:
  using Recording<heroWindowManager>::Recording;
  // Replaces the override inherited from Recording, which would call heroWindowManager::Open.
  // Close must skip the same class, since nothing of the screen was opened.
  int Open(int p) override { return failOpen ? 1 : baseManager::Open(p); }
  void Close() override { baseManager::Close(); }
};

// Rewrites the offered message in place and hands back the answer that goes with it, so a script
// can end with "return Command(...)". The chain needs both: the answer alone, with the type left
// unchanged, only passes the message on.
int Command(EventMessage& msg, int32_t subtype, intptr_t value = 0) {
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = subtype;
  msg.value = value;
  return MSG_HANDLED_WITH_RESULT;
}

EventMessage Key(int32_t key) {
  return EventMessage{INPUT_KEY_DOWN, key, 0, 0, 0, 0, 0, nullptr};
}

// The Recording instantiations share no base class that holds the label, so each has to be tried
// in turn. ChainWindowManager is found through Recording<heroWindowManager>. A manager of another
// class shows up as "?" in Describe until it gets a line here.
std::string Label(baseManager* m) {
  if (auto* s = dynamic_cast<Scripted*>(m)) return s->label;
  if (auto* s = dynamic_cast<Recording<mouseManager>*>(m)) return s->label;
  if (auto* s = dynamic_cast<Recording<heroWindowManager>*>(m)) return s->label;
  if (auto* s = dynamic_cast<Recording<advManager>*>(m)) return s->label;
  return "?";
}

// The chain front to back with each priority; checks the back links on the way.
std::string Describe(const ManagerChain& chain) {
  std::string text;
  baseManager* previous = nullptr;
  for (baseManager* m = chain.first; m; m = m->next) {
    if (m->previous != previous) return "broken back link at " + Label(m);
    text += (text.empty() ? "" : " ") + Label(m) + "(" + std::to_string(m->priority) + ")";
    previous = m;
  }
  if (chain.last != previous) return "wrong last";
  return text;
}

// Holds the ends of the chain and each manager's next and previous pointers in walking order.
// Equality therefore means the same objects in the same places; priorities and open states are not
// compared.
struct Links {
  baseManager* first;
  baseManager* last;
  std::vector<std::pair<baseManager*, baseManager*>> links;
  bool operator==(const Links&) const = default;
};
Links Snapshot(const ManagerChain& chain) {
  Links s{chain.first, chain.last, {}};
  for (baseManager* m = chain.first; m; m = m->next) s.links.emplace_back(m->next, m->previous);
  return s;
}

// Points the shell's global manager pointers at objects that live as long as one test, so
// StartManagers, the modal runs and the in-place runs work on this chain.
class ManagerChainTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    gOffers.clear();
    gPending.clear();
    gpManagerChain = &chain;
    input = std::make_unique<inputManager>();
    gpInputManager = input.get();
    gpMouseManager = &mouse;
    gpWindowManager = &window;
    gpSoundManager = &sound;
    // Feeds one message per tick, so scripted input arrives while a run is under way and in the
    // order queued. With the queue empty nothing is injected, and the run offers its type 0
    // message instead. The lambda captures nothing and reaches both queue and input manager
    // through globals.
    gShellHooks.idleTick = [] {
      if (gPending.empty()) return;
      gpInputManager->InjectMessage(gPending.front());
      gPending.pop_front();
    };
  }
  // The globals are cleared before the objects go away. gpAdvManager is set only by some tests, to
  // a local that has already been destroyed by now. The input manager is destroyed while SDL's
  // event subsystem is still up.
  void TearDown() override {
    gpManagerChain = nullptr;
    gpInputManager = nullptr;
    gpMouseManager = nullptr;
    gpWindowManager = nullptr;
    gpSoundManager = nullptr;
    gpAdvManager = nullptr;
    input.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ShellTest::TearDown();
  }

  ManagerChain chain;
  std::unique_ptr<inputManager> input;
  Recording<mouseManager> mouse{"mouse"};
  ChainWindowManager window{"window"};
  soundManager sound;
};

TEST_F(ManagerChainTest, StartManagersBuildsTheBaseChain) {
  EXPECT_EQ(StartManagers(), 0);
  EXPECT_EQ(Describe(chain), "mouse(0) window(1)");
  EXPECT_EQ(input->open, MANAGER_OPEN);
  EXPECT_EQ(input->priority, -1);
  EXPECT_STREQ(input->name, "inputManager");
  EXPECT_EQ(input->next, nullptr);
  EXPECT_EQ(input->previous, nullptr) << "the input manager stays outside the chain";
}

TEST_F(ManagerChainTest, AddOpensWithTheNextPriorityAndLinksByPriority) {
  Scripted a("A"), failing("F"), early("E"), late("L");
  EXPECT_EQ(chain.Add(&a), 0);
  EXPECT_EQ(a.open, MANAGER_OPEN);
  EXPECT_EQ(Describe(chain), "A(0)");
  EXPECT_EQ(chain.Add(nullptr), 3);
  failing.failOpen = true;
  // A manager that fails to open gives the same answer, 3, as a null pointer.
  EXPECT_EQ(chain.Add(&failing), 3);
  EXPECT_EQ(failing.open, MANAGER_CLOSED);
  EXPECT_EQ(Describe(chain), "A(0)") << "a failed open leaves the chain unchanged";
  // Already open managers keep their own priority; only their place follows the next priority.
  early.Open(-5);
  late.Open(40);
  EXPECT_EQ(chain.Add(&late), 0);
  EXPECT_EQ(chain.Add(&early), 0);
  // After A(0) the next priority is 1, so L goes behind A; after L(40) it is 41, so E goes last
  // despite its own -5.
  EXPECT_EQ(Describe(chain), "A(0) L(40) E(-5)");
  Scripted b("B");
  EXPECT_EQ(chain.Add(&b), 0);
  // B gets -4, the last manager's -5 plus one: the next priority follows the last manager, not the
  // highest priority in the chain.
  EXPECT_EQ(Describe(chain), "A(0) L(40) E(-5) B(-4)");
}

TEST_F(ManagerChainTest, RemoveClosesAndUnlinksFromAnyPlace) {
  Scripted a("A"), b("B"), c("C"), d("D"), stranger("S");
  // The four get priorities 0 to 3. The checks below show that removal does not renumber the rest,
  // so gaps stay.
  for (Scripted* m : {&a, &b, &c, &d}) chain.Add(m);
  chain.Remove(&b);
  EXPECT_EQ(Describe(chain), "A(0) C(2) D(3)");
  EXPECT_EQ(b.open, MANAGER_CLOSED);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(b.previous, nullptr);
  chain.Remove(&a);
  EXPECT_EQ(Describe(chain), "C(2) D(3)");
  chain.Remove(&d);
  EXPECT_EQ(Describe(chain), "C(2)");
  chain.Remove(nullptr);
  stranger.Open(9);
  // Remove closes the manager even though it was never linked; only the links are left alone.
  chain.Remove(&stranger);
  EXPECT_EQ(stranger.open, MANAGER_CLOSED);
  EXPECT_EQ(Describe(chain), "C(2)") << "a manager outside the chain changes nothing";
  chain.Remove(&c);
  EXPECT_EQ(chain.first, nullptr);
  EXPECT_EQ(chain.last, nullptr);
}

TEST_F(ManagerChainTest, AnswerRulesOfARun) {
  using Script = std::function<int(EventMessage&, int)>;
  const Script none;
  // Ends a run on the first type 0 message and lets all others pass, so typed input is fully
  // offered before the run stops.
  const Script leaveOnIdle = [](EventMessage& m, int) {
    return m.type == INPUT_NONE ? Command(m, SYSCMD_LEAVE) : 0;
  };
  // One run of a chain A, B, C: the input typed during it, the three scripts, and the expected
  // offers, chain and result.
  struct Case {
    const char* what;
    std::vector<EventMessage> typed;
    Script a, b, c;
    bool bSuspended;
    std::vector<std::string> offers;
    std::string chainAfter;
    int32_t result;
  };
  const Case cases[] = {
      {"an empty pass still offers type 0 to every open manager; the last one's leave ends the run at its "
       "end",
       {},
       none,
       none,
       leaveOnIdle,
       false,
       {"A:0", "B:0", "C:0"},
       "A(0) B(1) C(2)",
       0},
      {"answer 1 ends the offer of that message",
       {Key('k')},
       [](EventMessage& m, int) { return m.type == INPUT_KEY_DOWN ? MSG_HANDLED : 0; },
       none,
       leaveOnIdle,
       false,
       {"A:1.107", "A:0", "B:0", "C:0"},
       "A(0) B(1) C(2)",
       0},
      {"answer 2 without the system bit goes on with the rewritten message",
       {Key('k')},
       [](EventMessage& m, int call) -> int {
         // Only the first offer is rewritten. The type stays key down, so the answer is no system
         // command, and B and C see 1.99 where A saw 1.107.
         if (call != 1) return 0;
         m.subtype = 99;
         return MSG_HANDLED_WITH_RESULT;
       },
       none,
       leaveOnIdle,
       false,
       {"A:1.107", "B:1.99", "C:1.99", "A:0", "B:0", "C:0"},
       "A(0) B(1) C(2)",
       0},
      {"a system command of another subtype goes on too",
       {},
       [](EventMessage& m, int call) { return call == 1 ? Command(m, 3) : 0; },
       none,
       leaveOnIdle,
       false,
       {"A:0", "B:16384.3", "C:16384.3", "A:0", "B:0", "C:0"},
       "A(0) B(1) C(2)",
       0},
      {"leave: the managers after the leaving one are not offered the message",
       {},
       none,
       [](EventMessage& m, int) { return Command(m, SYSCMD_LEAVE); },
       none,
       false,
       {"A:0", "B:0"},
       "A(0) B(1) C(2)",
       0},
      {"remove: the answering manager goes, the rest of the pass is dropped, the run goes on",
       {Key('k')},
       none,
       [](EventMessage& m, int) { return Command(m, SYSCMD_REMOVE_MANAGER); },
       leaveOnIdle,
       false,
       {"A:1.107", "B:1.107", "A:0", "C:0"},
       "A(0) C(2)",
       0},
      {"the run ends when the chain is empty",
       {},
       [](EventMessage& m, int) { return Command(m, SYSCMD_REMOVE_MANAGER); },
       [](EventMessage& m, int) { return Command(m, SYSCMD_REMOVE_MANAGER); },
       [](EventMessage& m, int) { return Command(m, SYSCMD_REMOVE_MANAGER); },
       false,
       {"A:0", "B:0", "C:0"},
       "",
       0},
      {"leave with a result",
       {},
       none,
       [](EventMessage& m, int) { return Command(m, SYSCMD_LEAVE_WITH_RESULT, 30721); },
       none,
       false,
       {"A:0", "B:0"},
       "A(0) B(1) C(2)",
       30721},
      {"a suspended manager is skipped",
       {Key('s')},
       none,
       none,
       leaveOnIdle,
       true,
       {"A:1.115", "C:1.115", "A:0", "C:0"},
       "A(0) B(1) C(2)",
       0},
  };
  for (const Case& c : cases) {
    // The chain still points at the previous case's managers, which are already destroyed. It is
    // overwritten in place because gpManagerChain holds its address; this also resets the result.
    ManagerChain fresh;
    chain = fresh;
    gOffers.clear();
    Scripted a("A"), b("B"), m3("C");
    a.script = c.a;
    b.script = c.b;
    m3.script = c.c;
    chain.Add(&a);
    chain.Add(&b);
    chain.Add(&m3);
    // Has to follow Add, which opens the manager and would otherwise set the state itself.
    if (c.bSuspended) b.open = MANAGER_SUSPENDED;
    // StartManagers is not called here, so the input manager is opened by hand, with the same
    // priority -1 it gets there.
    input->Open(-1);
    input->InjectMessage(Key('x'));  // typed before the run: flushed at its start
    // These reach the ring through idleTick once the run is going, so the flush at its start does
    // not take them. A surviving 'x' would appear in the log as "A:1.120".
    gPending.assign(c.typed.begin(), c.typed.end());
    chain.Run();
    EXPECT_EQ(gOffers, c.offers) << c.what;
    EXPECT_EQ(Describe(chain), c.chainAfter) << c.what;
    EXPECT_EQ(chain.result, c.result) << c.what;
  }
}

TEST_F(ManagerChainTest, MouseMovesReachTheMouseManagerButNeverTheWindowManager) {
  ASSERT_EQ(StartManagers(), 0);
  Scripted a("A");
  // The first offer to A is the move, the second the idle pass, where it leaves. The window
  // manager is missing from the first pass only, so it is in the chain and open.
  a.script = [](EventMessage& m, int call) { return call == 2 ? Command(m, SYSCMD_LEAVE) : 0; };
  chain.Add(&a);
  gPending = {EventMessage{INPUT_MOUSE_MOVE, 5, 6, 0, 5, 6, 0, nullptr}};
  chain.Run();
  EXPECT_EQ(gOffers, (std::vector<std::string>{"mouse:4.5", "A:4.5", "mouse:0", "window:0", "A:0"}));
}

TEST_F(ManagerChainTest, ModalRunAnswersItsResultAndLeavesTheMainChainAsItWas) {
  ASSERT_EQ(StartManagers(), 0);
  Scripted a("A"), modal("M");
  chain.Add(&a);
  // Taken before the run, so the comparison at the end covers the links of every manager,
  // including A, which is in the middle of its own offer when the modal run starts.
  const Links before = Snapshot(chain);
  modal.script = [&](EventMessage& m, int) {
    // Inside the modal run the manager is open with the main chain's next priority.
    gOffers.push_back("M priority " + std::to_string(modal.priority));
    return Command(m, SYSCMD_LEAVE_WITH_RESULT, 30721);
  };
  int answer = -1;
  a.script = [&](EventMessage& m, int call) {
    // The modal run takes place entirely inside A's first offer. A is not offered anything during
    // it, so its next call is number 2, in the following main pass. The modal manager's leave ends
    // only the inner run.
    if (call == 1) answer = RunManagerModal(&modal);
    return call == 2 ? Command(m, SYSCMD_LEAVE) : 0;
  };
  chain.Run();
  EXPECT_EQ(answer, 30721);
  EXPECT_EQ(gOffers, (std::vector<std::string>{"mouse:0", "window:0", "A:0",                  // main pass
                                               "mouse:0", "window:0", "M:0", "M priority 3",  // modal run
                                               "mouse:0", "window:0", "A:0"}));               // main again
  EXPECT_TRUE(Snapshot(chain) == before);
  EXPECT_EQ(Describe(chain), "mouse(0) window(1) A(2)");
  EXPECT_EQ(modal.open, MANAGER_CLOSED);
  EXPECT_EQ(modal.next, nullptr);
  EXPECT_EQ(modal.previous, nullptr);
}

TEST_F(ManagerChainTest, ModalRunSavesAtMost20Managers) {
  std::vector<std::unique_ptr<Scripted>> managers;
  // Leaves room for two: 18 managers here plus mouse and window fill the limit of 20 exactly.
  for (int i = 0; i < MODAL_SAVED_MANAGERS - 2; ++i) {
    managers.push_back(std::make_unique<Scripted>("m" + std::to_string(i)));
    chain.Add(managers.back().get());
  }
  ASSERT_EQ(StartManagers(), 0);  // mouse and window make 20
  const Links before = Snapshot(chain);
  Scripted modal("M");
  modal.script = [](EventMessage& m, int) { return Command(m, SYSCMD_LEAVE_WITH_RESULT, 5); };
  EXPECT_EQ(RunManagerModal(&modal), 5);
  EXPECT_TRUE(Snapshot(chain) == before);

  // The 21st manager breaks the limit. EXPECT_EXIT runs the call in a child process, so this
  // process keeps its chain, and the dump the child wrote can be read from disk afterwards.
  Scripted extra("X");
  chain.Add(&extra);
  EXPECT_EXIT(RunManagerModal(&modal), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
              testing::HasSubstr("VORLIX_ASSERT(count < MODAL_SAVED_MANAGERS) failed"));
}

TEST_F(ManagerChainTest, InPlaceRunTakesTheCurrentManagersPlaceAndRestoresIt) {
  ASSERT_EQ(StartManagers(), 0);
  Scripted a("A"), b("B"), inPlace("T");
  chain.Add(&a);
  chain.Add(&b);
  std::string duringRun;
  baseManager* currentAfter = nullptr;
  // Describes the chain from within the inner run, the only time T is linked. T's leave ends that
  // run and not the outer one.
  inPlace.script = [&](EventMessage& m, int) {
    duringRun = Describe(chain);
    return Command(m, SYSCMD_LEAVE);
  };
  a.script = [&](EventMessage& m, int call) {
    if (call == 1) {
      RunManagerInPlaceOfCurrent(&inPlace);
      currentAfter = chain.current;
    }
    return call == 2 ? Command(m, SYSCMD_LEAVE) : 0;
  };
  gPending = {Key('k')};
  chain.Run();
  // A is unlinked and T is added at the end with the next priority, 3 + 1 = 4. Once T is gone, A
  // is added the same way and also gets 4, so its old priority 2 is lost.
  EXPECT_EQ(duringRun, "mouse(0) window(1) B(3) T(4)");
  EXPECT_EQ(currentAfter, &a);
  EXPECT_EQ(Describe(chain), "mouse(0) window(1) B(3) A(4)") << "A comes back behind the others";
  EXPECT_EQ(inPlace.open, MANAGER_CLOSED);
  // B was behind A when A started the run in its place: the outer pass ended with A.
  EXPECT_EQ(gOffers,
            (std::vector<std::string>{"mouse:1.107", "window:1.107", "A:1.107", "mouse:0", "window:0", "B:0",
                                      "T:0", "mouse:0", "window:0", "B:0", "A:0"}));
}

TEST_F(ManagerChainTest, InPlaceOfTheAdventureManagerSuspendsIt) {
  // Static so that the hook lambdas can use it without a capture. It outlives the test body, hence
  // the clear before use.
  static std::vector<std::string> hooks;
  hooks.clear();
  Recording<advManager> adventure("adv");
  gpAdvManager = &adventure;
  gShellHooks.suspendAdventure = [] {
    hooks.push_back("suspend, open " + std::to_string(gpAdvManager->open));
  };
  gShellHooks.resumeAdventure = [] { hooks.push_back("resume, open " + std::to_string(gpAdvManager->open)); };
  ASSERT_EQ(StartManagers(), 0);
  chain.Add(&adventure);
  Scripted town("T");
  std::string duringRun;
  town.script = [&](EventMessage& m, int) {
    duringRun = Describe(chain) + " adv open " + std::to_string(adventure.open);
    return Command(m, SYSCMD_LEAVE);
  };
  baseManager* currentAfter = nullptr;
  adventure.script = [&](EventMessage& m, int call) {
    if (call == 1) {
      RunManagerInPlaceOfCurrent(&town);
      currentAfter = chain.current;
    }
    return call == 2 ? Command(m, SYSCMD_LEAVE) : 0;
  };
  gPending = {Key('t')};
  chain.Run();
  // Unlike an ordinary manager, the adventure manager stays linked with priority 2 and is only
  // marked suspended, so T comes behind it with 3. That is why it can resume in its old place.
  EXPECT_EQ(duringRun, "mouse(0) window(1) adv(2) T(3) adv open 2");
  // The recorded states fix the order: the manager is already suspended when the suspend hook
  // runs, and already open again when the resume hook runs.
  EXPECT_EQ(hooks, (std::vector<std::string>{"suspend, open 2", "resume, open 1"}));
  EXPECT_EQ(currentAfter, &adventure);
  EXPECT_EQ(Describe(chain), "mouse(0) window(1) adv(2)");
  EXPECT_EQ(gOffers, (std::vector<std::string>{"mouse:1.116", "window:1.116", "adv:1.116", "mouse:0",
                                               "window:0", "T:0", "mouse:0", "window:0", "adv:0"}));
}

TEST_F(ManagerChainTest, StopManagersRemovesEveryManagerAndClosesInput) {
  Recording<advManager> adventure("adv");
  gpAdvManager = &adventure;
  ASSERT_EQ(StartManagers(), 0);
  Scripted a("A");
  chain.Add(&adventure);
  chain.Add(&a);
  // The sound manager is opened directly and never added to the chain, so walking the chain alone
  // would not close it.
  sound.Open(-1);
  input->InjectMessage(Key('q'));
  StopManagers();
  EXPECT_EQ(chain.first, nullptr);
  EXPECT_EQ(chain.last, nullptr);
  for (baseManager* m :
       std::initializer_list<baseManager*>{&mouse, &window, &adventure, &a, &sound, input.get()})
    EXPECT_EQ(m->open, MANAGER_CLOSED) << m->name;
  EXPECT_TRUE(gSoundOff);
  EventMessage msg;
  // The 'q' injected before the stop must not come out again.
  EXPECT_EQ(input->GetInputMessage(msg).type, INPUT_NONE);
}

TEST_F(ManagerChainTest, AManagerThatCannotStartEndsTheProgramWithItsText) {
  LoadGLDriverForChildren();
  WriteSampleDataHere();
  WriteConfig("USEX2=1\n");
  struct Case {
    bool withText;
    const char* expected;
  };
  const Case cases[] = {{true, "Message: general text 133\n"},
                        {false, "Message: Fatal manager error (general text 133)\n"}};
  for (const Case& c : cases) {
    // Runs in the child process of EXPECT_EXIT, which compares the child's stderr with the
    // expected text, so the message has to arrive there.
    auto run = [&c] {
      testing::internal::CaptureStdout();
      StartPortLayer();
      CreateManagers();
      // CreateManagers must come first: until then the pointer names the fixture's own member,
      // which may not be deleted. The null pointer left behind is what keeps StartManagers from
      // succeeding.
      delete gpMouseManager;
      gpMouseManager = nullptr;
      if (c.withText)
        gShellHooks.generalText = [](int entry) {
          // The returned pointer must stay valid after the lambda ends, so the string is static.
          // Without this hook the fallback text naming entry 133 is expected instead.
          static std::string text;
          text = "general text " + std::to_string(entry);
          return text.c_str();
        };
      StartManagers();
      // Reached only if StartManagers returns. The code 7 differs from the expected 1, so the test
      // then fails.
      exit(7);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), testing::HasSubstr(c.expected));
  }
}

}  // namespace
