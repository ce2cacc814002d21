// A qemu-user TCG plugin that counts the guest instructions executed between a
// call of kelbar_count_begin() and the next call of kelbar_count_end(), and
// writes one count per line, in call order, to the file named by its out=
// argument. Every translated block adds its instruction count to a counter as
// it starts, so a count covers whole blocks: what the two marker calls add is
// the same every time, and kelbar-count subtracts it (the count of an empty call).
//   qemu-aarch64 -plugin ./libinstruction-count.so,out=counts.txt ./kelbar-count
// The markers are found by symbol name, so the guest program must keep its
// symbol table; each marker is a bare return, so only its entry starts a block.
#include <cstdio>
#include <cstring>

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
};

Counter counter;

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
}

void translated(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
  const size_t instructions = qemu_plugin_tb_n_insns(tb);
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &counter.executed,
                                           instructions);
  if (instructions == 0) return;
  const char* symbol = qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0));
  if (symbol == nullptr) return;
  if (std::strcmp(symbol, "kelbar_count_begin") == 0) {
    qemu_plugin_register_vcpu_tb_exec_cb(tb, begin, QEMU_PLUGIN_CB_NO_REGS, nullptr);
  } else if (std::strcmp(symbol, "kelbar_count_end") == 0) {
    qemu_plugin_register_vcpu_tb_exec_cb(tb, end, QEMU_PLUGIN_CB_NO_REGS, nullptr);
  }
}

void exited(qemu_plugin_id_t, void*) {
  if (counter.out != nullptr) std::fclose(counter.out);
  counter.out = nullptr;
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
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "out=", 4) == 0) path = argv[i] + 4;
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
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, exited, nullptr);
  return 0;
}
