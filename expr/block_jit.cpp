// SPDX-License-Identifier: GPL-3.0-or-later
// Code for the whole program of chains, emitted once per program. Each value lives
// in a register from the chain that makes it to its last reader; the scalars (y,
// the cells, the uniform rows) come from slots of four copies filled at each run,
// so a changed variable needs no new code, and are held in the registers the values
// leave free. The code is written into pages that become executable only once it
// is complete, and never writable again.
#include "expr/block_jit.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "expr/block_program.h"

#if defined(__x86_64__) && defined(KALVORA_HAVE_XBYAK)
#include <xbyak/xbyak.h>

#include "expr/block_avx2.h"

namespace block_jit {

namespace {

// ymm0..ymm12 hold values, split between the lanes; 13 to 15 are scratch.
constexpr int kRegisters = 13;
constexpr size_t kCodeSize = 4096;

// y, the cells and the uniform rows: the same at every point.
bool Uniform(const BlockProgram& p, int id) {
    return id != kIdX && id < kFirstCell + static_cast<int>(p.cells.size()) + p.uniforms;
}

// The source id of a row.
int RowId(const BlockProgram& p, int row) {
    return kFirstCell + static_cast<int>(p.cells.size()) + row;
}

using Fn = void (*)(int64_t n, const double* xs, const double* slots, uint64_t* records);

// A value of the program: the row written, and how many times it was written before.
using Value = std::pair<int, int>;

struct Emitter : Xbyak::CodeGenerator {
    Emitter() : Xbyak::CodeGenerator(kCodeSize, Xbyak::DontSetProtectRWE) {}
};

}  // namespace

struct Kernel {
    std::unique_ptr<Emitter> code;
    Fn fn = nullptr;
    int step = 4;            // points a turn of the loop
    std::vector<int> slots;  // source id of each scalar slot
};

void Free::operator()(Kernel* k) const { delete k; }

namespace {

// Which instruction reads each value last (-1: none).
std::map<Value, int> LastReads(const BlockProgram& p) {
    std::map<Value, int> last;
    std::map<int, int> version;
    for (int i = 0; i < static_cast<int>(p.code.size()); ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
        const ChainCode& chain = p.chains[in.chain];
        const auto read = [&](int id) {
            if (id != kIdX && !Uniform(p, id)) last[{id, version[id]}] = i;
        };
        read(chain.first);
        for (const ChainLink& l : chain.links) read(l.src);
        const int dst = RowId(p, in.dst);
        last.try_emplace({dst, ++version[dst]}, -1);
    }
    return last;
}

// Whether the program is chains alone (and uniform instructions, run before),
// none of which can fail a point, the last writing the records.
// (Uniform instructions may fail or raise: they run before, and a failed one keeps
// the passes for that run.)
bool Eligible(const BlockProgram& p) {
    if (!p.flat || !p.direct || p.code.empty()) return false;
    if (p.code.back().uniform) return false;
    for (const BlockInstr& in : p.code)
        if (!in.uniform && (in.op != kChain || p.chains[in.chain].divides)) return false;
    return true;
}

// The scalar sources in order of first use, and how many times x is read.
void Operands(const BlockProgram& p, std::vector<int>& slots, int& xReads) {
    xReads = 0;
    const auto note = [&](int id) {
        if (id == kIdX) ++xReads;
        if (Uniform(p, id) && std::find(slots.begin(), slots.end(), id) == slots.end())
            slots.push_back(id);
    };
    for (const BlockInstr& in : p.code) {
        if (in.uniform) continue;
        const ChainCode& chain = p.chains[in.chain];
        note(chain.first);
        for (const ChainLink& l : chain.links) note(l.src);
    }
}

// How the sixteen registers are spent: the first `slotRegs` slots held for the
// whole loop, x read once a turn into a register of each lane (xReg), then `pool`
// registers of values for each lane; 13 to 15 are scratch.
struct Plan {
    int lanes = 1;  // vectors of four points a turn, their operations interleaved
    int pool = kRegisters;
    int slotRegs = 0;
    bool xReg = false;
};

// Emits the loop; false when the values need more than `pool` registers (`needed`
// tells how many they took, when they fit).
bool Emit(const BlockProgram& p, const Plan& plan, const std::vector<int>& slots, Emitter& e,
          int& needed) {
    using namespace Xbyak;
    using namespace Xbyak::util;
    const std::map<Value, int> last = LastReads(p);
    std::map<int, int> version;
    std::map<Value, int> held;  // value -> its register in the pool
    std::vector<char> busy(plan.pool, 0);
    needed = 0;
    const auto take = [&]() -> int {
        for (int r = 0; r < plan.pool; ++r)
            if (!busy[r]) {
                busy[r] = 1;
                needed = std::max(needed, r + 1);
                return r;
            }
        return -1;
    };
    const int xBase = plan.slotRegs, valueBase = xBase + (plan.xReg ? plan.lanes : 0);
    const auto value = [&](int r, int u) { return Ymm(valueBase + u * plan.pool + r); };
    const Ymm scratch(15), odd(13), zero(14);
    // rdi points, rsi xs, rdx slots, rcx records; rax the index of the point.
    Label loop, done;
    e.test(rdi, rdi);
    e.jle(done, CodeGenerator::T_NEAR);
    e.xor_(eax, eax);
    e.vxorpd(zero, zero, zero);
    for (int k = 0; k < plan.slotRegs; ++k) e.vmovapd(Ymm(k), e.ptr[rdx + k * 32]);
    e.L(loop);
    if (plan.xReg)
        for (int u = 0; u < plan.lanes; ++u)
            e.vmovupd(Ymm(xBase + u), e.ptr[rsi + rax * 8 + 32 * u]);
    for (int i = 0; i < static_cast<int>(p.code.size()); ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
        const ChainCode& chain = p.chains[in.chain];
        const auto valueOf = [&](int id) { return Value{id, version[id]}; };
        // An operand of lane u: a register, or x or a slot in memory (-1: unknown).
        struct Where {
            int reg = -1;  // a value's register in the pool
            bool memory = false;
            Address at = Xbyak::util::ptr[rsi];
        };
        const auto where = [&](int id, int u, Where& w) -> bool {
            if (id == kIdX) {
                if (plan.xReg) return w.reg = -2, true;
                w.memory = true;
                w.at = e.ptr[rsi + rax * 8 + 32 * u];
                return true;
            }
            if (Uniform(p, id)) {
                const int k =
                    static_cast<int>(std::find(slots.begin(), slots.end(), id) - slots.begin());
                if (k >= kMaxSlots) return false;
                if (k < plan.slotRegs) return w.reg = -3 - k, true;
                w.memory = true;
                w.at = e.ptr[rdx + k * 32];
                return true;
            }
            const auto it = held.find(valueOf(id));
            if (it == held.end()) return false;
            w.reg = it->second;
            return true;
        };
        // The register of an operand that is in one.
        const auto regOf = [&](const Where& w, int u) {
            return w.reg == -2 ? Ymm(xBase + u) : w.reg <= -3 ? Ymm(-3 - w.reg) : value(w.reg, u);
        };
        // t starts in a register of its own, unless the first value dies here and
        // no link reads it.
        Where first;
        if (!where(chain.first, 0, first)) return false;
        bool linkReads = false;
        for (const ChainLink& l : chain.links) linkReads = linkReads || l.src == chain.first;
        int t = -1;
        if (first.reg >= 0 && !linkReads && last.at(valueOf(chain.first)) == i) {
            t = first.reg;
            held.erase(valueOf(chain.first));
        } else {
            t = take();
            if (t < 0) return false;
            for (int u = 0; u < plan.lanes; ++u) {
                Where w;
                where(chain.first, u, w);
                if (w.memory)
                    e.vmovupd(value(t, u), w.at);
                else
                    e.vmovapd(value(t, u), regOf(w, u));
            }
        }
        const auto apply = [&](int op, const Ymm& d, const Ymm& a, const Operand& b) {
            switch (op) {
                case kOpAdd:
                    return e.vaddpd(d, a, b);
                case kOpSub:
                    return e.vsubpd(d, a, b);
                case kOpMul:
                    return e.vmulpd(d, a, b);
                default:
                    return e.vdivpd(d, a, b);
            }
        };
        for (const ChainLink& l : chain.links) {
            if (l.op < kOpAdd || l.op > kOpDiv) return false;
            for (int u = 0; u < plan.lanes; ++u) {
                Where c;
                if (!where(l.src, u, c)) return false;
                const Ymm T = value(t, u);
                // The walk's order of operands, which also decides the NaN kept.
                if (l.tRight) {
                    if (c.memory) e.vmovupd(scratch, c.at);
                    apply(l.op, T, c.memory ? scratch : regOf(c, u), T);
                } else if (c.memory) {
                    apply(l.op, T, T, c.at);
                } else {
                    apply(l.op, T, T, regOf(c, u));
                }
            }
        }
        // The sources that die here free their registers.
        for (auto it = held.begin(); it != held.end();) {
            if (last.at(it->first) == i) {
                busy[it->second] = 0;
                it = held.erase(it);
            } else {
                ++it;
            }
        }
        if (in.toOut) {
            // (value, kind 0) pairs: in-lane unpacks with zero, then the lanes swapped.
            for (int u = 0; u < plan.lanes; ++u) {
                const Ymm T = value(t, u);
                e.vunpcklpd(scratch, T, zero);
                e.vunpckhpd(odd, T, zero);
                e.vperm2f128(T, scratch, odd, 0x20);
                e.vmovupd(e.ptr[rcx + 64 * u], T);
                e.vperm2f128(T, scratch, odd, 0x31);
                e.vmovupd(e.ptr[rcx + 64 * u + 32], T);
            }
            busy[t] = 0;
        } else {
            const int dst = RowId(p, in.dst);
            const Value made{dst, ++version[dst]};
            if (last.at(made) < 0)
                busy[t] = 0;
            else
                held[made] = t;
        }
    }
    e.add(rcx, 64 * plan.lanes);
    e.add(rax, 4 * plan.lanes);
    e.cmp(rax, rdi);
    e.jl(loop, CodeGenerator::T_NEAR);
    e.L(done);
    e.vzeroupper();
    e.ret();
    return true;
}

}  // namespace

bool Available() { return block_avx2::Available(); }

Kernel* Compile(const BlockProgram& p) {
    if (!Available() || !Eligible(p)) return nullptr;
    try {
        auto k = std::make_unique<Kernel>();
        int xReads = 0;
        Operands(p, k->slots, xReads);
        if (k->slots.size() > static_cast<size_t>(kMaxSlots)) return nullptr;
        // A first pass with every register for values tells how many they need.
        int needed = 0;
        {
            Emitter trial;
            if (!Emit(p, Plan{}, k->slots, trial, needed)) return nullptr;
        }
        // Then two vectors a turn where they fit, x in a register where it is read
        // more than once, and as many slots held as registers remain.
        Plan plan;
        plan.lanes = 2 * needed <= kRegisters ? 2 : 1;
        plan.pool = needed;
        plan.xReg = xReads > 1 && plan.lanes * (needed + 1) <= kRegisters;
        const int left = kRegisters - plan.lanes * (needed + (plan.xReg ? 1 : 0));
        plan.slotRegs = std::min(left, static_cast<int>(k->slots.size()));
        k->code = std::make_unique<Emitter>();
        if (!Emit(p, plan, k->slots, *k->code, needed)) return nullptr;
        k->step = 4 * plan.lanes;
        k->code->setProtectModeRE();
        k->fn = k->code->getCode<Fn>();
        return k.release();
    } catch (...) {
        // Too long for its page, or the system refuses executable pages: the passes.
        return nullptr;
    }
}

int Step(const Kernel* k) { return k->step; }

const std::vector<int>& Slots(const Kernel* k) { return k->slots; }

void Run(const Kernel* k, int n, const double* xs, const double (*slots)[4], uint64_t* records) {
    k->fn(n, xs, &slots[0][0], records);
}

}  // namespace block_jit

#else

namespace block_jit {
struct Kernel {};
void Free::operator()(Kernel* k) const { delete k; }
bool Available() { return false; }
Kernel* Compile(const BlockProgram&) { return nullptr; }
int Step(const Kernel*) { return 4; }
const std::vector<int>& Slots(const Kernel*) {
    static const std::vector<int> none;
    return none;
}
void Run(const Kernel*, int, const double*, const double (*)[4], uint64_t*) {}
}  // namespace block_jit

#endif
