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
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "expr/block_program.h"

#if defined(__x86_64__) && defined(KALVORA_HAVE_XBYAK)
#include <xbyak/xbyak.h>

#include "expr/block_avx2.h"
#include "expr/elementary.h"
#include "expr/eval.h"

namespace block_jit {

namespace {

// ymm0..ymm12 hold values, split between the lanes; 13 to 15 are scratch.
constexpr int kRegisters = 13;
constexpr size_t kCodeSize = 4096;
// Eight-lane code: longer instructions, and the spills around the calls.
constexpr size_t kCodeSize8 = 16384;

// y, the cells and the uniform rows: the same at every point.
bool Uniform(const BlockProgram& p, int id) {
    return id != kIdX && id < kFirstCell + static_cast<int>(p.cells.size()) + p.uniforms;
}

// The source id of a row.
int RowId(const BlockProgram& p, int row) {
    return kFirstCell + static_cast<int>(p.cells.size()) + row;
}

// Returns the mask of the lanes whose powers were all surely the nearest (0xF, or 0xFF
// in eight lanes: every one); in eight lanes bit 8 tells that some point failed.
using Fn = int (*)(int64_t n, const double* xs, const double* slots, double* values, int32_t* kinds,
                   int64_t records);

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A value of the program: the row written, and how many times it was written before.
using Value = std::pair<int, int>;

struct Emitter : Xbyak::CodeGenerator {
    explicit Emitter(size_t size = kCodeSize)
        : Xbyak::CodeGenerator(size, Xbyak::DontSetProtectRWE) {}
};

// One arithmetic link, d = a op b, in 4 lanes (Ymm) or 8 (Zmm).
template <typename Reg>
void EmitArithmetic(Emitter& e, int op, const Reg& d, const Reg& a, const Xbyak::Operand& b) {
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
}

}  // namespace

struct Kernel {
    std::unique_ptr<Emitter> code;
    Fn fn = nullptr;
    int step = 4;            // points a turn of the loop
    bool eight = false;      // eight lanes: the result's low byte tells the sure powers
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
                EmitArithmetic(e, op, d, a, b);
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

// ---- Eight lanes on the AVX-512 unit ----
// Here the code runs whole programs: chains with their divisions (the zero
// divisors fail their points in the loop), powers by a constant integer, and the
// elementary functions through the rows' own routines, eight points a call. A
// point's kind is the first its instructions give it, in the walk's order; its
// value then ERROR_VALUE. The kinds reach the caller only from the first turn in
// which some point fails: then the ones before are written as 0.

// The elementary routine of an operator, or none.
int RoutineOf(int op) {
    switch (op) {
        case kOpSin:
            return elem::kSin;
        case kOpCos:
            return elem::kCos;
        case kOpTg:
            return elem::kTan;
        case kOpCot:
            return elem::kTan;
        case kOpLn:
            return elem::kLog;
        case kOpLg:
            return elem::kLog10;
        case kOpSh:
            return elem::kSinh;
        case kOpCh:
            return elem::kCosh;
        case kOpTh:
            return elem::kTanh;
        case kOpExp:
            return elem::kExp;
        case kOpAcos:
            return elem::kAcos;
        case kOpAsin:
            return elem::kAsin;
        case kOpAtg:
            return elem::kAtan;
        default:
            return -1;
    }
}

// The constant integer exponent of a power, if it has one.
bool IntegerExponent(const BlockProgram& p, const BlockInstr& in, double& e) {
    if (in.op != kOpPow || in.nsrc != 2 || !in.integerPower || !(in.scalar & 2)) return false;
    const int cell = in.src[1] - kFirstCell;
    if (cell < 0 || cell >= static_cast<int>(p.cells.size())) return false;
    e = *p.cells[cell];
    return true;
}

bool Calls(const BlockProgram& p, const BlockInstr& in) {
    double e;
    if (in.op == kSinCos || RoutineOf(in.op) >= 0) return true;
    return IntegerExponent(p, in, e) && !(e == 2 || e == 3 || e == 4);
}

bool Eligible8(const BlockProgram& p) {
    if (!p.flat || p.code.empty() || p.keeps || p.raises) return false;
    // The result is a row of the points.
    if (p.result < kFirstCell + static_cast<int>(p.cells.size()) + p.uniforms) return false;
    for (const BlockInstr& in : p.code) {
        if (in.uniform) continue;
        double e;
        const bool ok = in.op == kChain || in.op == kSinCos || RoutineOf(in.op) >= 0 ||
                        in.op == kOpAbs || in.op == kOpInt || in.op == kOpFrac ||
                        in.op == kOpSqrt || IntegerExponent(p, in, e);
        if (!ok) return false;
        if (in.op == kChain)
            for (const ChainLink& l : p.chains[in.chain].links)
                if (l.op < kOpAdd || l.op > kOpDiv) return false;
    }
    return true;
}

// Whether some instruction may fail a point.
bool Fails8(const BlockProgram& p) {
    for (const BlockInstr& in : p.code) {
        if (in.uniform) continue;
        if (in.op == kChain ? p.chains[in.chain].divides : HasDomainRule(in.op) && in.op != kOpPow)
            return true;
    }
    return false;
}

std::vector<int> Writes(const BlockProgram& p, const BlockInstr& in) {
    std::vector<int> ids = {RowId(p, in.dst)};
    if (in.dst2 >= 0) ids.push_back(RowId(p, in.dst2));
    return ids;
}

// Which instruction reads each value last (-1: none); the result, past the end.
std::map<Value, int> LastReads8(const BlockProgram& p) {
    std::map<Value, int> last;
    std::map<int, int> version;
    const int n = static_cast<int>(p.code.size());
    for (int i = 0; i < n; ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
        for (int id : Reads(p, in))
            if (id != kIdX && !Uniform(p, id)) last[{id, version[id]}] = i;
        for (int dst : Writes(p, in)) last.try_emplace({dst, ++version[dst]}, -1);
    }
    last[{p.result, version[p.result]}] = n;
    return last;
}

struct Plan8 {
    int lanes = 1;  // vectors of eight points a turn
    int pool = 0;
    int slotRegs = 0;
    bool fails = false;
    // x read once a turn into a register of each lane: a row's vectors of x cross
    // cache lines, and each reading from memory would load twice. Only without calls,
    // which lose the registers.
    bool xReg = false;
};

// zmm31 is 0, zmm28 to 30 scratch; below them the kinds, the slots held, then the
// values. k7 gathers whether every power was surely the nearest double.
constexpr int kZmmValues = 28;

bool Emit8(const BlockProgram& p, const Plan8& plan, const std::vector<int>& slots, Emitter& e,
           int& needed) {
    using namespace Xbyak;
    using namespace Xbyak::util;
    const std::map<Value, int> last = LastReads8(p);
    std::map<int, int> version;
    std::map<Value, int> held;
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
    const int L = plan.lanes;
    const int kindBase = 0, slotBase = plan.fails ? L : 0, valueBase = slotBase + plan.slotRegs;
    const int xBase = valueBase + L * plan.pool;
    const auto value = [&](int r, int u) { return Zmm(valueBase + u * plan.pool + r); };
    const auto kind = [&](int u) { return Zmm(kindBase + u); };
    const Zmm zero(31), s0(28), s1(29), s2(30);
    const Opmask k1(1), k2(2), sure(7);
    // The frame: a spill slot for every value register and kind, one for an
    // argument, then the mask of sure powers, the caller's kinds and whether any failed.
    const int spillKind = L * plan.pool, argSlot = spillKind + L, words = 64 * (argSlot + 1);
    const auto spill = [&](int slot) { return e.ptr[rsp + 64 * slot]; };
    const auto sureAt = e.word[rsp + words], kindsAt = e.qword[rsp + words + 8],
               failedAt = e.qword[rsp + words + 16], recordsAt = e.qword[rsp + words + 24];
    Label loop, done, constants;
    // The constants, by index into the table at the end.
    // First the indices that interleave eight values with eight kinds (64 bytes each,
    // on the table's alignment).
    std::vector<uint64_t> table = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    for (uint64_t b :
         std::initializer_list<uint64_t>{0x7FFFFFFFFFFFFFFFull, Bits(0x1p-200), Bits(0x1p200),
                                         Bits(ERROR_VALUE), Bits(1.0), Bits(1 + 0x1p-39)})
        table.push_back(b);
    enum { kLowHalf = 0, kHighHalf = 8, kAbs = 16, kLowest, kHighest, kError, kUnit, kNearly };
    const auto constant = [&](int k) { return e.ptr_b[rip + constants + 8 * k]; };
    const auto constantAt = [&](int k) { return e.ptr[rip + constants + 8 * k]; };
    // System V: rdi points, rsi xs, rdx slots, rcx values, r8 kinds, r9 not 0 when
    // rcx is records instead (and kinds unused). Kept in
    // callee-saved registers across the calls: rbx the point, r12 n, r13 xs,
    // r14 slots, r15 values.
    e.push(rbp);
    e.mov(rbp, rsp);
    e.push(rbx);
    e.push(r12);
    e.push(r13);
    e.push(r14);
    e.push(r15);
    e.sub(rsp, words + 128);
    e.and_(rsp, -64);
    e.mov(r12, rdi);
    e.mov(r13, rsi);
    e.mov(r14, rdx);
    e.mov(r15, rcx);
    e.mov(kindsAt, r8);
    e.mov(recordsAt, r9);
    e.mov(failedAt, 0);
    e.kxnorw(sure, sure, sure);
    e.xor_(ebx, ebx);
    e.test(r12, r12);
    e.jle(done, CodeGenerator::T_NEAR);
    e.vpxord(zero, zero, zero);
    const auto loadSlots = [&] {
        for (int k = 0; k < plan.slotRegs; ++k)
            e.vbroadcastsd(Zmm(slotBase + k), e.ptr[r14 + k * 32]);
    };
    loadSlots();
    e.L(loop);
    if (plan.fails)
        for (int u = 0; u < L; ++u) e.vpxorq(kind(u), kind(u), kind(u));
    if (plan.xReg)
        for (int u = 0; u < L; ++u) e.vmovupd(Zmm(xBase + u), e.ptr[r13 + rbx * 8 + 64 * u]);
    // An operand of lane u: a register, or x or a slot in memory.
    struct Where {
        bool inReg = false;
        Zmm reg;
        Address at = Xbyak::util::ptr[rsi];
        Address wide = Xbyak::util::ptr[rsi];  // a slot as an operand of eight copies
        bool broadcast = false;
        int spillSlot = -1;  // of a value register
    };
    const auto valueOf = [&](int id) { return Value{id, version[id]}; };
    const auto where = [&](int id, int u, Where& w) -> bool {
        if (id == kIdX) {
            w.at = e.ptr[r13 + rbx * 8 + 64 * u];
            if (plan.xReg) w.inReg = true, w.reg = Zmm(xBase + u);
            return true;
        }
        if (Uniform(p, id)) {
            const int k =
                static_cast<int>(std::find(slots.begin(), slots.end(), id) - slots.begin());
            if (k >= kMaxSlots) return false;
            // Held in a register or not, a slot is in memory too (the calls lose
            // the registers).
            w.at = e.ptr[r14 + k * 32];
            w.wide = e.ptr_b[r14 + k * 32];
            w.broadcast = true;
            if (k < plan.slotRegs) {
                w.inReg = true;
                w.reg = Zmm(slotBase + k);
            }
            return true;
        }
        const auto it = held.find(valueOf(id));
        if (it == held.end()) return false;
        w.inReg = true;
        w.reg = value(it->second, u);
        w.spillSlot = u * plan.pool + it->second;
        return true;
    };
    // The operand in a register: its own, or `into` loaded.
    const auto inReg = [&](const Where& w, const Zmm& into) {
        if (w.inReg) return w.reg;
        if (w.broadcast)
            e.vbroadcastsd(into, w.at);
        else
            e.vmovupd(into, w.at);
        return into;
    };
    const auto operand = [&](const Where& w) -> const Operand& {
        if (w.inReg) return w.reg;
        return w.broadcast ? w.wide : w.at;
    };
    // Points of lane u not failed yet whose `bad` comparison of a with b holds take kind k.
    const auto check = [&](int u, const Zmm& a, const Operand& b, int predicate, int k) {
        e.vptestnmq(k1, kind(u), kind(u));
        e.vcmppd(k2 | k1, a, b, predicate);
        e.mov(eax, k);
        e.vpbroadcastq(kind(u) | k2, rax);
    };
    const auto saveAll = [&] {
        for (int r = 0; r < plan.pool; ++r)
            if (busy[r])
                for (int u = 0; u < L; ++u) e.vmovapd(spill(u * plan.pool + r), value(r, u));
        if (plan.fails)
            for (int u = 0; u < L; ++u) e.vmovdqa64(spill(spillKind + u), kind(u));
        e.kmovw(sureAt, sure);
    };
    const auto restoreAll = [&] {
        for (int r = 0; r < plan.pool; ++r)
            if (busy[r])
                for (int u = 0; u < L; ++u) e.vmovapd(value(r, u), spill(u * plan.pool + r));
        if (plan.fails)
            for (int u = 0; u < L; ++u) e.vmovdqa64(kind(u), spill(spillKind + u));
        e.kmovw(sure, sureAt);
        e.vpxord(zero, zero, zero);
        loadSlots();
    };
    for (int i = 0; i < static_cast<int>(p.code.size()); ++i) {
        const BlockInstr& in = p.code[i];
        if (in.uniform) continue;
        int t = -1, t2 = -1;
        double exponent = 0;
        const bool power = IntegerExponent(p, in, exponent);
        if (in.op == kChain) {
            const ChainCode& chain = p.chains[in.chain];
            Where first;
            if (!where(chain.first, 0, first)) return false;
            bool linkReads = false;
            for (const ChainLink& l : chain.links) linkReads = linkReads || l.src == chain.first;
            const auto it = held.find(valueOf(chain.first));
            if (it != held.end() && !linkReads && last.at(valueOf(chain.first)) == i) {
                t = it->second;
                held.erase(it);
            } else {
                t = take();
                if (t < 0) return false;
                for (int u = 0; u < L; ++u) {
                    Where w;
                    where(chain.first, u, w);
                    if (w.inReg)
                        e.vmovapd(value(t, u), w.reg);
                    else if (w.broadcast)
                        e.vbroadcastsd(value(t, u), w.at);
                    else
                        e.vmovupd(value(t, u), w.at);
                }
            }
            const auto apply = [&](int op, const Zmm& d, const Zmm& a, const Operand& b) {
                EmitArithmetic(e, op, d, a, b);
            };
            for (const ChainLink& l : chain.links) {
                int reciprocalAt = -1;
                for (int u = 0; u < L; ++u) {
                    Where c;
                    if (!where(l.src, u, c)) return false;
                    const Zmm T = value(t, u);
                    // The walk's order of operands, which also decides the NaN kept.
                    if (l.tRight) {
                        const Zmm C = inReg(c, s0);
                        if (l.op == kOpDiv && plan.fails) check(u, zero, T, 0, kEvalDivide);
                        apply(l.op, T, C, T);
                    } else if (l.op == kOpDiv && l.reciprocal != 0) {
                        if (reciprocalAt < 0) {
                            reciprocalAt = static_cast<int>(table.size());
                            table.push_back(Bits(l.reciprocal));
                        }
                        e.vmulpd(T, T, constant(reciprocalAt));
                    } else {
                        if (l.op == kOpDiv && plan.fails)
                            check(u, zero, operand(c), 0, kEvalDivide);
                        apply(l.op, T, T, operand(c));
                    }
                }
            }
        } else {
            Where a;
            if (!where(in.src[0], 0, a)) return false;
            t = take();
            if (t < 0) return false;
            if (in.op == kSinCos && (t2 = take()) < 0) return false;
            const bool call = Calls(p, in);
            if (!call) {
                for (int u = 0; u < L; ++u) {
                    Where w;
                    where(in.src[0], u, w);
                    const Zmm A = inReg(w, s0), O = value(t, u);
                    if (in.op == kOpAbs) {
                        e.vandpd(O, A, constant(kAbs));
                    } else if (in.op == kOpInt) {
                        e.vrndscalepd(O, A, 0x09);  // towards -inf, no precision exception
                    } else if (in.op == kOpFrac) {
                        e.vrndscalepd(s1, A, 0x09);
                        e.vsubpd(O, A, s1);
                    } else if (in.op == kOpSqrt) {
                        check(u, A, zero, 0x11, kEvalPow);  // less, ordered, quiet
                        e.vsqrtpd(O, A);
                    } else if (exponent == 2) {
                        e.vmulpd(O, A, A);
                    } else {
                        // As SmallPowerNearest; where some is not sure the caller runs the passes.
                        const int n = static_cast<int>(exponent);
                        e.vmulpd(O, A, A);  // p2
                        e.vmovapd(s0 == A ? s2 : s0, O);
                        const Zmm E2 = s0 == A ? s2 : s0;
                        e.vfmsub231pd(E2, A, A);  // e2 = x x - p2
                        if (n == 3) {
                            e.vmulpd(s1, A, O);  // p = x p2
                            const Zmm P = s1;
                            // e = x p2 - p into O's place after use: O still p2 here.
                            e.vmovapd(zero, P);         // zero is rebuilt below
                            e.vfmsub231pd(zero, A, O);  // e
                            e.vmulpd(E2, A, E2);        // x e2
                            e.vaddpd(zero, zero, E2);   // r
                            e.vaddpd(O, P, zero);       // c = p + r
                            e.vsubpd(P, P, O);
                            e.vaddpd(P, P, zero);  // d = (p - c) + r
                        } else {
                            e.vmulpd(s1, O, O);  // p = p2 p2
                            const Zmm P = s1;
                            e.vmovapd(zero, P);
                            e.vfmsub231pd(zero, O, O);  // e
                            e.vaddpd(O, O, O);          // 2 p2, exact
                            e.vmulpd(E2, O, E2);        // 2 p2 e2
                            e.vaddpd(zero, zero, E2);   // r
                            e.vaddpd(O, P, zero);       // c
                            e.vsubpd(P, P, O);
                            e.vaddpd(P, P, zero);  // d
                        }
                        // c is the nearest double where d, a little enlarged, still
                        // rounds away on c's own side: fl(c + (1 + 2^-39) d) == c means
                        // |d| is below half the spacing on that side by more than d's
                        // own error, about 2^-100 of c. And |x| in range.
                        const Zmm D = s1, S = E2;
                        e.vmovapd(S, O);
                        e.vfmadd231pd(S, D, constant(kNearly));
                        // Each comparison masked by the one before: their conjunction.
                        e.vcmppd(k1, S, O, 0);  // equal, ordered, quiet
                        e.vandpd(zero, A, constant(kAbs));
                        e.vcmppd(k1 | k1, zero, constant(kLowest), 0x1D);
                        e.vcmppd(k1 | k1, zero, constant(kHighest), 0x12);
                        e.kandw(sure, sure, k1);
                        e.vpxord(zero, zero, zero);
                    }
                }
            } else {
                // The domain first, on the argument as it stands.
                const EvalErrorKind k = DomainOf(in.op).kind;
                if (HasDomainRule(in.op) && in.op != kOpPow)
                    for (int u = 0; u < L; ++u) {
                        Where w;
                        where(in.src[0], u, w);
                        const Zmm A = inReg(w, s0);
                        if (in.op == kOpLn || in.op == kOpLg) {
                            check(u, A, zero, 0x12, k);  // at most 0
                        } else if (in.op == kOpAcos || in.op == kOpAsin) {
                            e.vandpd(s1, A, constant(kAbs));
                            check(u, s1, constant(kUnit), 0x1E, k);  // above 1
                        } else if (in.op == kOpCot) {
                            check(u, A, zero, 0, k);
                        }
                    }
                saveAll();
                const int exponentAt = static_cast<int>(table.size());
                if (power) table.push_back(Bits(exponent));
                for (int u = 0; u < L; ++u) {
                    Where w;
                    where(in.src[0], u, w);
                    const int routines = in.op == kSinCos ? 2 : 1;
                    for (int q = 0; q < routines; ++q) {
                        const int out = q == 0 ? t : t2;
                        const int f = in.op == kSinCos ? (q == 0 ? elem::kSin : elem::kCos)
                                                       : RoutineOf(in.op);
                        if (const void* direct =
                                power ? nullptr : elem::Avx512Function(static_cast<elem::Fn>(f))) {
                            // The routine itself: the argument and the value in zmm0.
                            const Zmm arg(0);
                            if (w.spillSlot >= 0)
                                e.vmovapd(arg, spill(w.spillSlot));
                            else if (w.broadcast)
                                e.vbroadcastsd(arg, w.at);
                            else
                                e.vmovupd(arg, w.at);
                            e.mov(rax, reinterpret_cast<uint64_t>(direct));
                            e.call(rax);
                            e.vmovapd(spill(u * plan.pool + out), arg);
                            continue;
                        }
                        if (w.broadcast) {
                            e.vbroadcastsd(s0, w.at);
                            e.vmovapd(spill(argSlot), s0);
                            e.lea(rdi, spill(argSlot));
                        } else if (w.spillSlot >= 0) {
                            e.lea(rdi, spill(w.spillSlot));
                        } else {
                            e.lea(rdi, w.at);
                        }
                        const elem::Routines& set = elem::Chosen();
                        const void* fn;
                        if (power) {
                            // pow(a, b, bScalar, out, n)
                            e.lea(rsi, constantAt(exponentAt));
                            e.mov(edx, 1);
                            e.lea(rcx, spill(u * plan.pool + out));
                            e.mov(r8d, 8);
                            fn = reinterpret_cast<const void*>(set.pow);
                        } else {
                            e.lea(rsi, spill(u * plan.pool + out));
                            e.mov(edx, 8);
                            fn = reinterpret_cast<const void*>(set.f[f]);
                        }
                        e.mov(rax, reinterpret_cast<uint64_t>(fn));
                        e.call(rax);
                    }
                }
                busy[t] = 1;
                restoreAll();
                if (in.op == kOpCot)
                    for (int u = 0; u < L; ++u) {
                        e.vbroadcastsd(s0, constantAt(kUnit));
                        e.vdivpd(value(t, u), s0, value(t, u));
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
        const std::vector<int> outs = Writes(p, in);
        for (size_t j = 0; j < outs.size(); ++j) {
            const int reg = j == 0 ? t : t2;
            const Value made{outs[j], ++version[outs[j]]};
            if (last.at(made) < 0)
                busy[reg] = 0;
            else
                held[made] = reg;
        }
    }
    // The result, ERROR_VALUE where a point failed.
    const auto it = held.find(valueOf(p.result));
    if (it == held.end()) return false;
    for (int u = 0; u < L; ++u) {
        const Zmm R = value(it->second, u);
        if (plan.fails) {
            e.vptestmq(k1, kind(u), kind(u));
            e.vbroadcastsd(R | k1, constantAt(kError));
        }
    }
    Label records, next;
    e.cmp(recordsAt, 0);
    e.jne(records, CodeGenerator::T_NEAR);
    for (int u = 0; u < L; ++u) e.vmovupd(e.ptr[r15 + rbx * 8 + 64 * u], value(it->second, u));
    if (plan.fails) {
        Label store;
        e.vmovdqa64(s0, kind(0));
        for (int u = 1; u < L; ++u) e.vporq(s0, s0, kind(u));
        e.vptestmq(k1, s0, s0);
        e.cmp(failedAt, 0);
        e.jne(store);
        e.kortestb(k1, k1);
        e.jz(next, CodeGenerator::T_NEAR);
        // The first failure: the kinds before this turn are all 0.
        e.mov(rdi, kindsAt);
        e.mov(rcx, rbx);
        e.xor_(eax, eax);
        e.rep();
        e.stosd();
        e.mov(failedAt, 1);
        e.L(store);
        e.mov(rax, kindsAt);
        for (int u = 0; u < L; ++u) e.vpmovqd(e.ptr[rax + rbx * 4 + 32 * u], kind(u));
    }
    e.jmp(next, CodeGenerator::T_NEAR);
    // Records (value, kind): the kind's eight bytes are the kind and the padding.
    e.L(records);
    if (plan.fails) {
        Label none;
        e.vmovdqa64(s0, kind(0));
        for (int u = 1; u < L; ++u) e.vporq(s0, s0, kind(u));
        e.vptestmq(k1, s0, s0);
        e.kortestb(k1, k1);
        e.jz(none);
        e.mov(failedAt, 1);
        e.L(none);
    }
    e.lea(rax, e.ptr[rbx + rbx]);
    for (int u = 0; u < L; ++u) {
        const Zmm K = plan.fails ? kind(u) : zero;
        for (int half = 0; half < 2; ++half) {
            e.vmovapd(s0, constantAt(half ? kHighHalf : kLowHalf));
            e.vpermi2pd(s0, value(it->second, u), K);
            e.vmovupd(e.ptr[r15 + rax * 8 + 128 * u + 64 * half], s0);
        }
    }
    e.L(next);
    e.add(rbx, 8 * L);
    e.cmp(rbx, r12);
    e.jl(loop, CodeGenerator::T_NEAR);
    e.L(done);
    // The mask of sure lanes, and bit 8: some point failed.
    e.kmovw(eax, sure);
    e.and_(eax, 0xFF);
    e.mov(rcx, failedAt);
    e.shl(ecx, 8);
    e.or_(eax, ecx);
    e.vzeroupper();
    e.lea(rsp, e.ptr[rbp - 40]);
    e.pop(r15);
    e.pop(r14);
    e.pop(r13);
    e.pop(r12);
    e.pop(rbx);
    e.pop(rbp);
    e.ret();
    e.align(64);
    e.L(constants);
    for (uint64_t b : table) e.dq(b);
    return true;
}

}  // namespace

Kernel* Compile8(const BlockProgram& p) {
    if (!Eligible8(p)) return nullptr;
    try {
        auto k = std::make_unique<Kernel>();
        int xReads = 0;
        Operands(p, k->slots, xReads);
        if (k->slots.size() > static_cast<size_t>(kMaxSlots)) return nullptr;
        bool calls = false;
        for (const BlockInstr& in : p.code) calls = calls || (!in.uniform && Calls(p, in));
        Plan8 plan;
        plan.fails = Fails8(p);
        plan.pool = kZmmValues - (plan.fails ? 1 : 0);
        int needed = 0;
        {
            Emitter trial(kCodeSize8);
            if (!Emit8(p, plan, k->slots, trial, needed)) return nullptr;
        }
        // Two vectors a turn where they fit and no call spills them; the slots held
        // in what is left.
        const int kinds = plan.fails ? 1 : 0;
        plan.lanes = !calls && 2 * (needed + kinds) <= kZmmValues ? 2 : 1;
        plan.pool = needed;
        plan.xReg = !calls && xReads > 1 && plan.lanes * (needed + kinds + 1) <= kZmmValues;
        const int left = kZmmValues - plan.lanes * (needed + kinds + (plan.xReg ? 1 : 0));
        plan.slotRegs = std::min(left, static_cast<int>(k->slots.size()));
        k->code = std::make_unique<Emitter>(kCodeSize8);
        if (!Emit8(p, plan, k->slots, *k->code, needed)) return nullptr;
        k->step = 8 * plan.lanes;
        k->eight = true;
        k->code->setProtectModeRE();
        k->fn = k->code->getCode<Fn>();
        return k.release();
    } catch (...) {
        // Too long for its page, or the system refuses executable pages: the passes.
        return nullptr;
    }
}

bool Available() { return block_avx2::Available(); }

int Lanes() {
    if (!Available()) return 0;
    return elem::ActivePath() == elem::Path::kAvx512 ? 8 : 4;
}

Kernel* Compile(const BlockProgram& p) {
    if (!Available()) return nullptr;
    if (Lanes() == 8) return Compile8(p);
    if (!Eligible(p)) return nullptr;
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

bool Run(const Kernel* k, int n, const double* xs, const double (*slots)[4], double* values,
         int32_t* kinds, bool& failed) {
    const int r = k->fn(n, xs, &slots[0][0], values, kinds, 0);
    failed = k->eight && (r & 0x100) != 0;
    return (r & 0xFF) == (k->eight ? 0xFF : 0xF);
}

bool WritesRecords(const Kernel* k) { return k->eight; }

bool RunRecords(const Kernel* k, int n, const double* xs, const double (*slots)[4],
                EvalResult* records, bool& failed) {
    const int r = k->fn(n, xs, &slots[0][0], reinterpret_cast<double*>(records), nullptr, 1);
    failed = (r & 0x100) != 0;
    return (r & 0xFF) == 0xFF;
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
int Lanes() { return 0; }
bool WritesRecords(const Kernel*) { return false; }
bool RunRecords(const Kernel*, int, const double*, const double (*)[4], EvalResult*, bool& failed) {
    failed = false;
    return false;
}
bool Run(const Kernel*, int, const double*, const double (*)[4], double*, int32_t*, bool& failed) {
    failed = false;
    return false;
}
}  // namespace block_jit

#endif
