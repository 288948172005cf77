// SPDX-License-Identifier: GPL-3.0-or-later
// Code for a whole program of chains and small powers, emitted once. Each value lives
// in a register from the chain that makes it to its last reader; the scalars (y,
// the cells, the uniform rows) come from slots of four copies filled at each run,
// so a changed variable needs no new code, and are held in the registers the values
// leave free. The code is written into pages that become executable only once it
// is complete, and never writable again.
#include "expr/block_jit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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

// Returns the mask of the lanes whose powers were all surely the nearest (0xF: every one).
using Fn = int (*)(int64_t n, const double* xs, const double* slots, double* values);

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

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

// The exponent of a square, cube or fourth power by a constant, else 0.
int SmallExponent(const BlockProgram& p, const BlockInstr& in) {
    if (in.op != kOpPow || in.nsrc != 2 || !in.integerPower || !(in.scalar & 2)) return 0;
    const int cell = in.src[1] - kFirstCell;
    if (cell < 0 || cell >= static_cast<int>(p.cells.size())) return 0;
    const double e = *p.cells[cell];
    return e == 2 || e == 3 || e == 4 ? static_cast<int>(e) : 0;
}

// The sources an instruction reads as operands, in order.
std::vector<int> Reads(const BlockProgram& p, const BlockInstr& in) {
    if (in.op != kChain) return {in.src[0]};
    const ChainCode& chain = p.chains[in.chain];
    std::vector<int> ids = {chain.first};
    for (const ChainLink& l : chain.links) ids.push_back(l.src);
    return ids;
}

// Which instruction reads each value last (-1: none).
std::map<Value, int> LastReads(const BlockProgram& p) {
    std::map<Value, int> last;
    std::map<int, int> version;
    for (int i = 0; i < static_cast<int>(p.code.size()); ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
        for (int id : Reads(p, in))
            if (id != kIdX && !Uniform(p, id)) last[{id, version[id]}] = i;
        const int dst = RowId(p, in.dst);
        last.try_emplace({dst, ++version[dst]}, -1);
    }
    return last;
}

// Whether the program is chains and small powers alone (and uniform instructions,
// run before), none of which can fail a point, a chain writing the records.
// (Uniform instructions may fail or raise: they run before, and a failed one keeps
// the passes for that run.)
bool Eligible(const BlockProgram& p) {
    if (!p.flat || !p.direct || p.code.empty()) return false;
    if (p.code.back().uniform) return false;
    for (const BlockInstr& in : p.code) {
        if (in.uniform) continue;
        if (in.op == kChain ? p.chains[in.chain].divides : SmallExponent(p, in) == 0) return false;
    }
    return true;
}

bool HasPowers(const BlockProgram& p) {
    for (const BlockInstr& in : p.code)
        if (!in.uniform && in.op == kOpPow) return true;
    return false;
}

// The scalar sources in order of first use, and how many times x is read.
void Operands(const BlockProgram& p, std::vector<int>& slots, int& xReads) {
    xReads = 0;
    for (const BlockInstr& in : p.code) {
        if (in.uniform) continue;
        for (int id : Reads(p, in)) {
            if (id == kIdX) ++xReads;
            if (Uniform(p, id) && std::find(slots.begin(), slots.end(), id) == slots.end())
                slots.push_back(id);
        }
    }
}

// How the sixteen registers are spent: the first `slotRegs` slots held for the
// whole loop, x read once a turn into a register of each lane (xReg), then `pool`
// registers of values for each lane; 13 to 15 are scratch, and with powers 12
// gathers whether every power was surely the nearest double.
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
    const Ymm scratch(15), sure(12);
    const bool powers = HasPowers(p);
    // rdi points, rsi xs, rdx slots, rcx values; rax the index of the point.
    Label loop, done, constants;
    if (powers) e.vpcmpeqq(sure, sure, sure);
    e.test(rdi, rdi);
    e.jle(done, CodeGenerator::T_NEAR);
    e.xor_(eax, eax);
    for (int k = 0; k < plan.slotRegs; ++k) e.vmovapd(Ymm(k), e.ptr[rdx + k * 32]);
    e.L(loop);
    if (plan.xReg)
        for (int u = 0; u < plan.lanes; ++u)
            e.vmovupd(Ymm(xBase + u), e.ptr[rsi + rax * 8 + 32 * u]);
    for (int i = 0; i < static_cast<int>(p.code.size()); ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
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
        int t = -1;
        if (in.op == kOpPow) {
            // As SmallPowerNearest: the nearest double by exact products, and whether
            // it is surely that; where any is not, the caller runs the passes.
            const int n = SmallExponent(p, in);
            Where a;
            if (!where(in.src[0], 0, a)) return false;
            const int loaded = a.memory ? take() : -1;
            t = take();
            if (t < 0 || (a.memory && loaded < 0)) return false;
            const auto constant = [&](int k) { return e.ptr[rip + constants + 32 * k]; };
            const Ymm t13(13), t14(14), t15(15);
            for (int u = 0; u < plan.lanes; ++u) {
                Where w;
                where(in.src[0], u, w);
                const Ymm A = a.memory ? value(loaded, u) : regOf(w, u), O = value(t, u);
                if (a.memory) e.vmovupd(A, w.at);
                e.vmulpd(O, A, A);  // p2
                if (n == 2) continue;
                e.vmovapd(t13, O);
                e.vfmsub231pd(t13, A, A);  // e2 = x x - p2
                if (n == 3) {
                    e.vmulpd(t14, A, O);  // p = x p2
                    e.vmovapd(t15, t14);
                    e.vfmsub231pd(t15, A, O);  // e = x p2 - p
                    e.vmulpd(t13, A, t13);     // x e2
                } else {
                    e.vmulpd(t14, O, O);  // p = p2 p2
                    e.vmovapd(t15, t14);
                    e.vfmsub231pd(t15, O, O);  // e = p2 p2 - p
                    e.vaddpd(O, O, O);         // 2 p2, exact
                    e.vmulpd(t13, O, t13);     // 2 p2 e2
                }
                e.vaddpd(t15, t15, t13);  // r
                e.vaddpd(O, t14, t15);    // c = p + r
                e.vsubpd(t14, t14, O);
                e.vaddpd(t14, t14, t15);  // d = (p - c) + r
                // |d| below (1/2 - 2^-40) of the spacing under |c|, |x| in range.
                e.vandpd(t14, t14, constant(0));
                e.vandpd(t15, O, constant(0));
                e.vpsubq(t13, t15, constant(1));
                e.vsubpd(t13, t15, t13);
                e.vmulpd(t13, t13, constant(2));
                e.vcmppd(t14, t14, t13, 0x11);  // less, ordered, quiet
                e.vandpd(sure, sure, t14);
                e.vandpd(t15, A, constant(0));
                e.vcmppd(t13, t15, constant(3), 0x1D);  // at least, ordered, quiet
                e.vandpd(sure, sure, t13);
                e.vcmppd(t13, t15, constant(4), 0x12);  // at most, ordered, quiet
                e.vandpd(sure, sure, t13);
            }
            if (loaded >= 0) busy[loaded] = 0;
        } else {
            const ChainCode& chain = p.chains[in.chain];
            // t starts in a register of its own, unless the first value dies here and
            // no link reads it.
            Where first;
            if (!where(chain.first, 0, first)) return false;
            bool linkReads = false;
            for (const ChainLink& l : chain.links) linkReads = linkReads || l.src == chain.first;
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
            for (int u = 0; u < plan.lanes; ++u) e.vmovupd(e.ptr[rcx + 32 * u], value(t, u));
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
    e.add(rcx, 32 * plan.lanes);
    e.add(rax, 4 * plan.lanes);
    e.cmp(rax, rdi);
    e.jl(loop, CodeGenerator::T_NEAR);
    e.L(done);
    // The lanes that were sure, all four when there are no powers.
    if (powers)
        e.vmovmskpd(eax, sure);
    else
        e.mov(eax, 0xF);
    e.vzeroupper();
    e.ret();
    if (powers) {
        // Four copies each: |x| mask, integer 1, the bound, the range of x.
        const uint64_t bits[] = {0x7FFFFFFFFFFFFFFFull, 1, Bits(0.5 - 0x1p-40), Bits(0x1p-200),
                                 Bits(0x1p200)};
        e.align(32);
        e.L(constants);
        for (uint64_t b : bits)
            for (int k = 0; k < 4; ++k) e.dq(b);
    }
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
            Plan all;
            all.pool = kRegisters - (HasPowers(p) ? 1 : 0);
            if (!Emit(p, all, k->slots, trial, needed)) return nullptr;
        }
        // Then two vectors a turn where they fit, x in a register where it is read
        // more than once, and as many slots held as registers remain.
        const int registers = kRegisters - (HasPowers(p) ? 1 : 0);
        Plan plan;
        plan.lanes = 2 * needed <= registers ? 2 : 1;
        plan.pool = needed;
        plan.xReg = xReads > 1 && plan.lanes * (needed + 1) <= registers;
        const int left = registers - plan.lanes * (needed + (plan.xReg ? 1 : 0));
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

bool Run(const Kernel* k, int n, const double* xs, const double (*slots)[4], double* values) {
    return k->fn(n, xs, &slots[0][0], values) == 0xF;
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
bool Run(const Kernel*, int, const double*, const double (*)[4], double*) { return false; }
}  // namespace block_jit

#endif
