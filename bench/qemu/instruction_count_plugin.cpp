// A qemu-user TCG plugin that counts the guest instructions executed between a
// call of kelbar_count_begin() and the next call of kelbar_count_end(), and
// writes one count per line, in call order, to the file named by its out=
// argument. Every translated block adds its instruction count to a counter as
// it starts, so a count covers whole blocks: what the two marker calls add is
// the same every time, and kelbar-count subtracts it (the count of an empty call).
//   qemu-aarch64 -plugin ./libinstruction-count.so,out=counts.txt ./kelbar-count
// The markers are found by symbol name, so the guest program must keep its
// symbol table; each marker is a bare return, so only its entry starts a block.
// With profile=FILE it also writes, after each counted call, the instructions
// of that call by the function each block starts in, most first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qemu_plugin_api.h"

extern "C" {
__attribute__((visibility("default"))) extern const int qemu_plugin_version;
const int qemu_plugin_version = 1;
}

namespace {

struct Counter {
  uint64_t executed = 0;  // instructions of every block started so far
  uint64_t begun = 0;     // `executed` when kelbar_count_begin() was entered
  bool open = false;
  FILE* out = nullptr;
  FILE* profile = nullptr;
  uint64_t calls = 0;
  std::map<std::string, uint64_t> byFunction;  // of the open call
};

Counter counter;

// A translated block's share of the profile; blocks live as long as qemu.
struct Block {
  uint64_t instructions;
  std::string function;
};

void profiled(unsigned int, void* data) {
  if (!counter.open) return;
  const Block* block = static_cast<const Block*>(data);
  counter.byFunction[block->function] += block->instructions;
}

void writeProfile() {
  std::vector<std::pair<uint64_t, std::string>> rows;
  for (const auto& f : counter.byFunction) rows.emplace_back(f.second, f.first);
  std::sort(rows.rbegin(), rows.rend());
  std::fprintf(counter.profile, "call %llu\n", static_cast<unsigned long long>(counter.calls));
  for (const auto& r : rows) {
    std::fprintf(counter.profile, "%12llu  %s\n", static_cast<unsigned long long>(r.first),
                 r.second.c_str());
  }
  counter.byFunction.clear();
}

void begin(unsigned int, void*) {
  counter.begun = counter.executed;
  counter.open = true;
}

void end(unsigned int, void*) {
  if (!counter.open) {
    std::fprintf(counter.out, "unpaired\n");
    return;
  }
  std::fprintf(counter.out, "%llu\n",
               static_cast<unsigned long long>(counter.executed - counter.begun));
  counter.open = false;
  ++counter.calls;
  if (counter.profile != nullptr) writeProfile();
}

void translated(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
  const size_t instructions = qemu_plugin_tb_n_insns(tb);
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &counter.executed,
                                           instructions);
  if (instructions == 0) return;
  const char* symbol = qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0));
  if (counter.profile != nullptr) {
    Block* block = new Block{instructions, symbol != nullptr ? symbol : "?"};
    qemu_plugin_register_vcpu_tb_exec_cb(tb, profiled, QEMU_PLUGIN_CB_NO_REGS, block);
  }
  if (symbol == nullptr) return;
  if (std::strcmp(symbol, "kelbar_count_begin") == 0) {
    qemu_plugin_register_vcpu_tb_exec_cb(tb, begin, QEMU_PLUGIN_CB_NO_REGS, nullptr);
  } else if (std::strcmp(symbol, "kelbar_count_end") == 0) {
    qemu_plugin_register_vcpu_tb_exec_cb(tb, end, QEMU_PLUGIN_CB_NO_REGS, nullptr);
  }
}

void exited(qemu_plugin_id_t, void*) {
  if (counter.out != nullptr) std::fclose(counter.out);
  if (counter.profile != nullptr) std::fclose(counter.profile);
  counter.out = counter.profile = nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id,
                                                                          const qemu_info_t* info,
                                                                          int argc, char** argv) {
  if (info->system_emulation) {
    qemu_plugin_outs("instruction-count: qemu-user only\n");
    return -1;
  }
  const char* path = nullptr;
  const char* profile = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "out=", 4) == 0) path = argv[i] + 4;
    if (std::strncmp(argv[i], "profile=", 8) == 0) profile = argv[i] + 8;
  }
  if (path == nullptr) {
    qemu_plugin_outs("instruction-count: give the counts file as out=FILE\n");
    return -1;
  }
  counter.out = std::fopen(path, "w");
  if (counter.out == nullptr) {
    qemu_plugin_outs("instruction-count: cannot write the counts file\n");
    return -1;
  }
  if (profile != nullptr && (counter.profile = std::fopen(profile, "w")) == nullptr) {
    qemu_plugin_outs("instruction-count: cannot write the profile file\n");
    return -1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, exited, nullptr);
  return 0;
}
