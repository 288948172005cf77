// The tree walk visits every node at every point; a plot evaluates one tree at
// hundreds of thousands of points. Lowering replays the walk once, in its order,
// and records each operator call as one instruction over a block of points. The
// argument stack is resolved while lowering: its positions depend only on the
// order of the calls, which the tree fixes. Errors become a per-point kind that
// masks the later calls of that point, as the walk's short-circuit does.
#include "expr/block.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/compiled.h"
#include "expr/evalstate.h"
#include "expr/power.h"

namespace {

constexpr int kBlock = 256;
// As deep as the walk goes before it gives up; deeper trees keep the walk.
constexpr int kMaxWalkDepth = 10000;
// Scratch bound for trees of unchecked text (2 KB a register).
constexpr int kMaxRegisters = 4096;
constexpr int kStackSize = 10;

// Instructions of the program beyond the operator codes of the walk.
constexpr int kChain = 100;   // arithmetic operators run as one loop, see ChainCode
constexpr int kSinCos = 101;  // sin and cos of one source: dst takes sin, dst2 cos

// Where an instruction reads: x, y, a scalar cell or a register.
enum class SrcKind : uint8_t { X, Y, Cell, Reg };
struct Src {
    SrcKind kind = SrcKind::Cell;
    int index = 0;
    bool operator==(const Src& o) const { return kind == o.kind && index == o.index; }
};

// One operator of a chain on the running value t: t op source, or source op t.
struct ChainLink {
    int8_t op = 0;        // 1 to 4
    bool tRight = false;  // t is the right operand
    bool scalar = false;  // the source is the same at every point: read once
    int32_t src = 0;      // source id, see SourceId
};
// t starts as the first source; every link is rounded to double on its own, as
// the walk rounds each operator. Only the last value is stored.
struct ChainCode {
    int32_t first = 0;
    bool firstScalar = false;
    bool divides = false;
    std::vector<ChainLink> links;
};

// Sources: one for each argument of the call; dst is a row of the scratch.
struct BlockInstr {
    int32_t op = 0;
    int32_t dst = 0;
    int32_t dst2 = -1;  // the second row of kSinCos
    int32_t nsrc = 0;
    int32_t src[4] = {};   // final source ids, see SourceId
    int32_t chain = -1;    // kChain: index of its code
    bool uniform = false;  // the same at every point of a run: computed once
    bool xonly = false;    // reads only x and constants: kept for the same abscissas
    uint8_t scalar = 0;    // bit j: source j is read once, not as a row
    bool toOut = false;    // writes the caller's records: the last, the result
};

}  // namespace

struct BlockProgram {
    bool flat = false;
    std::vector<BlockInstr> code;
    std::vector<ChainCode> chains;
    std::vector<const double*> cells;  // read once per run and broadcast
    int uniforms = 0;                  // rows of the uniform instructions
    int xonly = 0;                     // rows of the x-only instructions
    bool keeps = false;                // some x-only rows are worth keeping
    int registers = 0;                 // rows shared by the others
    uint64_t serial = 0;               // tells programs apart in the x-only cache
    int result = 0;                    // source id of the value
    std::vector<char> filled;          // by uniform source id: some reader needs the row
    bool direct = false;               // the last instruction writes the records
    bool unfailing = false;            // no instruction fails a point
    bool raises = false;               // some built-in may raise a message
    bool masked = false;               // some kernel skips the failed points
};

namespace {

const double kZero = 0.0;

// Source ids at run time: 0 x, 1 y, 2 .. 2+cells-1 the cells, then the rows: the
// uniform ones, the x-only ones, then the registers.
constexpr int kIdX = 0;
constexpr int kIdY = 1;
constexpr int kFirstCell = 2;

struct VLink {
    int op = 0;
    bool tRight = false;
};

struct VInstr {
    int op = 0;
    int dst = 0;  // virtual register
    int dst2 = -1;
    std::vector<Src> src;  // a chain: its first source, then one per link
    bool uniform = false;
    bool xonly = false;
    std::vector<VLink> links;  // a chain's operators
};

struct Lowering {
    std::vector<VInstr> code;
    std::vector<const double*> cells;
    std::unordered_map<const double*, int> cellIndex;
    int vregs = 0;
    std::vector<char> uniformReg;  // by virtual register
    std::vector<char> xonlyReg;
    std::vector<char> constantReg;   // uniform and of constants alone
    std::vector<char> variableCell;  // by cell: a variable's cell, not a constant
    // The argument stack of one point: which source each position holds.
    Src slots[kStackSize];
    bool written[kStackSize] = {};
    int count = 0;
    bool ok = true;
    std::map<std::array<int, 9>, int> computed;              // operator and sources: register
    std::unordered_map<uint64_t, const double*> numberCell;  // by the bits of the number
};

struct Own {
    bool present = false;
    Src src;
};

Src CellSource(Lowering& L, const double* cell, bool variable = false) {
    auto [it, added] = L.cellIndex.try_emplace(cell, static_cast<int>(L.cells.size()));
    if (added) L.cells.push_back(cell), L.variableCell.push_back(variable);
    return {SrcKind::Cell, it->second};
}

Src Zero(Lowering& L) { return CellSource(L, &kZero); }

Src OperandSource(Lowering& L, const double* cell) {
    VariableTable& vars = Variables();
    if (cell == &vars.entries[0].value) return {SrcKind::X, 0};
    if (cell == &vars.entries[1].value) return {SrcKind::Y, 0};
    for (const VariableEntry& e : vars.entries)
        if (cell == &e.value) return CellSource(L, cell, true);
    // Number cells are written once by the compiler: equal numbers are one source,
    // so that repeated operators on them are found.
    uint64_t bits;
    std::memcpy(&bits, cell, sizeof bits);
    const auto [it, added] = L.numberCell.try_emplace(bits, cell);
    return CellSource(L, it->second);
}

bool IsUniform(const Lowering& L, const Src& s) {
    return s.kind == SrcKind::Y || s.kind == SrcKind::Cell ||
           (s.kind == SrcKind::Reg && L.uniformReg[s.index]);
}

bool IsXOnly(const Lowering& L, const Src& s) {
    return s.kind == SrcKind::X || (s.kind == SrcKind::Cell && !L.variableCell[s.index]) ||
           (s.kind == SrcKind::Reg && (L.xonlyReg[s.index] || L.constantReg[s.index]));
}

bool IsConstant(const Lowering& L, const Src& s) {
    return (s.kind == SrcKind::Cell && !L.variableCell[s.index]) ||
           (s.kind == SrcKind::Reg && L.constantReg[s.index]);
}

// An earlier instruction of the same operator on the same sources ("x^2" twice): the
// operators that cannot raise give it the same bits, and a point it failed never
// reaches the repeat. The earlier one's register, or -1 (this one's is the next).
int Repeat(Lowering& L, const VInstr& in) {
    if (in.op < 1 || in.op > 20) return -1;
    std::array<int, 9> key{in.op};
    for (size_t j = 0; j < in.src.size(); ++j)
        key[1 + 2 * j] = static_cast<int>(in.src[j].kind), key[2 + 2 * j] = in.src[j].index;
    const auto [it, added] = L.computed.try_emplace(key, L.vregs);
    return added ? -1 : it->second;
}

// y and the cells do not change during a run, so an operator that reads nothing
// else gives one value for all points. Only the ones that cannot raise qualify.
Src Emit(Lowering& L, VInstr in) {
    if (const int earlier = Repeat(L, in); earlier >= 0) return {SrcKind::Reg, earlier};
    in.uniform = in.op >= 1 && in.op <= 20;
    for (const Src& s : in.src) in.uniform = in.uniform && IsUniform(L, s);
    // The implicit scan evaluates every row at the same abscissas.
    in.xonly = !in.uniform && in.op >= 1 && in.op <= 20;
    for (const Src& s : in.src) in.xonly = in.xonly && IsXOnly(L, s);
    bool constant = in.uniform;
    for (const Src& s : in.src) constant = constant && IsConstant(L, s);
    in.dst = L.vregs++;
    L.uniformReg.push_back(in.uniform);
    L.xonlyReg.push_back(in.xonly);
    L.constantReg.push_back(constant);
    L.code.push_back(in);
    return {SrcKind::Reg, in.dst};
}

Src Emit(Lowering& L, int op, std::vector<Src> src) {
    VInstr in;
    in.op = op;
    in.src = std::move(src);
    return Emit(L, std::move(in));
}

int CallArity(int op) { return op == 40 ? 4 : op == 42 ? 3 : 2; }

bool IsNumber(const Lowering& L, const Src& s, double v) {
    return s.kind == SrcKind::Cell && !L.variableCell[s.index] && *L.cells[s.index] == v;
}

// One operator call of the walk: the comma only moves a source onto the stack.
Src Apply(Lowering& L, int op, Src left, Src right) {
    if (op == 0) {
        if (L.count < kStackSize) {
            L.slots[L.count] = right;
            L.written[L.count] = true;
            ++L.count;
        }
        return left;
    }
    if (op >= 35 && op <= 45) {
        const int k = CallArity(op);
        L.slots[k - 1] = right;
        L.written[k - 1] = true;
        L.count = 0;
        std::vector<Src> src(k);
        for (int j = 0; j < k; ++j) {
            // A position no comma of this point wrote holds a value of an earlier
            // evaluation: only the walk can give that.
            if (!L.written[k - 1 - j]) L.ok = false;
            src[j] = L.slots[k - 1 - j];
        }
        return Emit(L, op, std::move(src));
    }
    if (op >= 6 && op <= 34) return Emit(L, op, {right});
    // A square is a product (see the power built-in).
    if (op == 5 && IsNumber(L, right, 2)) return Emit(L, 3, {left, left});
    return Emit(L, op, {left, right});
}

// Mirrors the walk node by node; see Walk in eval.cpp.
Src Lower(Lowering& L, const ExprNode* node, Own inherited, int depth) {
    if (!L.ok) return Zero(L);
    if (depth > kMaxWalkDepth) {
        L.ok = false;
        return Zero(L);
    }
    const Own own = node->operand ? Own{true, OperandSource(L, node->operand)} : inherited;
    if (node->sub && node->next) {
        const Src t = Lower(L, node->sub, own, depth + 1);
        return Lower(L, node->next, Own{true, t}, depth + 1);
    }
    if (node->sub) return Lower(L, node->sub, own, depth + 1);
    if (node->op >= 6 || (own.present && node->next)) {
        const Src right = node->next ? Lower(L, node->next, Own{}, depth + 1) : Zero(L);
        return Apply(L, node->op, own.present ? own.src : Zero(L), right);
    }
    if (node->next) return Lower(L, node->next, Own{}, depth + 1);
    return own.present ? own.src : Zero(L);
}

bool IsPlain(const VInstr& in) { return !in.uniform && !in.xonly; }

// Rows are kept for later calls at the same abscissas only for the sake of the
// instructions that read y or a variable: without one, nothing is worth keeping.
void DropXOnlyWithoutReaders(Lowering& L) {
    std::vector<char> varies(L.vregs, 0);  // reads y or a variable, at some remove
    bool any = false;
    for (const VInstr& in : L.code) {
        for (const Src& s : in.src)
            varies[in.dst] = varies[in.dst] || s.kind == SrcKind::Y ||
                             (s.kind == SrcKind::Cell && L.variableCell[s.index]) ||
                             (s.kind == SrcKind::Reg && varies[s.index]);
        any = any || varies[in.dst];
    }
    if (any) return;
    for (VInstr& in : L.code) in.xonly = false;
    std::fill(L.xonlyReg.begin(), L.xonlyReg.end(), 0);
}

// Operators that neither fail a point nor raise: such an instruction may run later
// without changing any value or kind.
bool PureOperator(int op) {
    switch (op) {
        case 1: case 2: case 3: case 6: case 7: case 8: case 11: case 12: case 13: case 14:
        case 17: case 18: case 19: case 20: case kSinCos:
            return true;
    }
    return false;
}

bool IsPure(const VInstr& in) {
    if (in.op != kChain) return PureOperator(in.op);
    return std::none_of(in.links.begin(), in.links.end(), [](const VLink& l) { return l.op == 4; });
}

bool IsArithmetic(const VInstr& in) { return in.op >= 1 && in.op <= 4 && !in.uniform; }

// Joins every arithmetic instruction with the one that reads it when that is its
// only reader, into one chain that runs one or two operators a pass and stores no
// row between them. A chain runs where its last operator stood; a division is not
// moved past an instruction that fails points, which would change the first kind.
void BuildChains(Lowering& L, const Src& result) {
    const int n = static_cast<int>(L.code.size());
    std::vector<int> uses(L.vregs, 0), reader(L.vregs, -1);
    for (int i = 0; i < n; ++i) {
        for (const Src& s : L.code[i].src)
            if (s.kind == SrcKind::Reg) ++uses[s.index], reader[s.index] = i;
    }
    if (result.kind == SrcKind::Reg) ++uses[result.index];
    std::vector<char> taken(n, 0);
    std::vector<int> chainAt(n, -1);  // chain ending at this position: its head
    std::vector<VInstr> chains(n);
    for (int i = 0; i < n; ++i) {
        if (taken[i] || !IsArithmetic(L.code[i])) continue;
        VInstr chain;
        chain.op = kChain;
        chain.src = L.code[i].src;
        chain.links = {{L.code[i].op, false}};
        chain.xonly = L.code[i].xonly;
        bool divides = L.code[i].op == 4;
        int last = i;
        for (;;) {
            const int r = L.code[last].dst;
            const int j = reader[r];
            if (uses[r] != 1 || j < 0 || taken[j] || !IsArithmetic(L.code[j])) break;
            bool jumpsFailing = false;
            for (int k = last + 1; k < j && divides; ++k)
                jumpsFailing = jumpsFailing || !IsPure(L.code[k]);
            if (jumpsFailing) break;
            const VInstr& next = L.code[j];
            const bool tRight = !(next.src[0] == Src{SrcKind::Reg, r});
            chain.links.push_back({next.op, tRight});
            chain.src.push_back(tRight ? next.src[0] : next.src[1]);
            chain.xonly = chain.xonly && next.xonly;
            divides = divides || next.op == 4;
            taken[j] = 1;
            last = j;
        }
        chain.dst = L.code[last].dst;
        chains[last] = std::move(chain);
        chainAt[last] = i;
        taken[i] = 1;
    }
    std::vector<VInstr> out;
    for (int i = 0; i < n; ++i) {
        if (chainAt[i] >= 0)
            out.push_back(std::move(chains[i]));
        else if (!taken[i])
            out.push_back(std::move(L.code[i]));
    }
    L.code.swap(out);
}

// sin and cos of one source in one call of the library's sincos, which gives the
// bits of both routines.
void PairSinCos(Lowering& L) {
#ifdef __GLIBC__
    std::vector<char> gone(L.code.size(), 0);
    for (size_t i = 0; i < L.code.size(); ++i) {
        VInstr& a = L.code[i];
        if ((a.op != 6 && a.op != 7) || !IsPlain(a) || gone[i]) continue;
        for (size_t j = i + 1; j < L.code.size(); ++j) {
            const VInstr& b = L.code[j];
            if (gone[j] || b.op != 13 - a.op || !IsPlain(b) || !(b.src[0] == a.src[0])) continue;
            const int sinReg = a.op == 6 ? a.dst : b.dst, cosReg = a.op == 6 ? b.dst : a.dst;
            a.op = kSinCos;
            a.dst = sinReg;
            a.dst2 = cosReg;
            gone[j] = 1;
            break;
        }
    }
    std::vector<VInstr> out;
    for (size_t i = 0; i < L.code.size(); ++i)
        if (!gone[i]) out.push_back(std::move(L.code[i]));
    L.code.swap(out);
#else
    (void)L;
#endif
}

// Instructions that fail points move up past the pure ones they do not read, in
// their own order, so that the pure ones skip the points already failed. The
// kinds and messages stay those of the walk: the failing ones meet the same masks.
void FailFirst(Lowering& L) {
    std::vector<VInstr> out;
    std::vector<int> defined(L.vregs, -1);  // position in out
    int barrier = 0;                         // just after the last failing one
    for (VInstr& in : L.code) {
        int p = static_cast<int>(out.size());
        if (!IsPure(in)) {
            p = barrier;
            for (const Src& s : in.src)
                if (s.kind == SrcKind::Reg) p = std::max(p, defined[s.index] + 1);
            barrier = p + 1;
        }
        out.insert(out.begin() + p, std::move(in));
        for (size_t k = p; k < out.size(); ++k) {
            defined[out[k].dst] = static_cast<int>(k);
            if (out[k].dst2 >= 0) defined[out[k].dst2] = static_cast<int>(k);
        }
    }
    L.code.swap(out);
}

// Operators cheap enough that keeping their rows costs more than computing them
// (and the built-ins, whose messages a kept row would not repeat).
bool Cheap(int op) { return op <= 4 || op >= 18; }

int SourceId(const Src& s, int cells, const std::vector<int>& row) {
    switch (s.kind) {
        case SrcKind::X:
            return kIdX;
        case SrcKind::Y:
            return kIdY;
        case SrcKind::Cell:
            return kFirstCell + s.index;
        case SrcKind::Reg:
            break;
    }
    return kFirstCell + cells + row[s.index];
}

// Linear scan: a register is free after its last reader. A destination is taken
// before the sources are freed, so no kernel writes over its own input.
void AllocateRegisters(const Lowering& L, Src result, BlockProgram& p) {
    const int n = static_cast<int>(L.code.size());
    std::vector<int> lastUse(L.vregs, -1);
    for (int i = 0; i < n; ++i)
        for (const Src& s : L.code[i].src)
            if (s.kind == SrcKind::Reg) lastUse[s.index] = i;
    if (result.kind == SrcKind::Reg) lastUse[result.index] = INT_MAX;
    std::vector<int> phys(L.vregs, -1), freeList;
    int count = 0, uniforms = 0, xonly = 0;
    const auto take = [&] {
        if (freeList.empty()) return count++;
        const int r = freeList.back();
        freeList.pop_back();
        return r;
    };
    for (int i = 0; i < n; ++i) {
        const VInstr& in = L.code[i];
        if (in.uniform || in.xonly) {
            phys[in.dst] = in.uniform ? uniforms++ : xonly++;
            continue;
        }
        phys[in.dst] = take();
        if (in.dst2 >= 0) phys[in.dst2] = take();
        for (size_t j = 0; j < in.src.size(); ++j) {
            const Src& s = in.src[j];
            const bool seen = std::find(in.src.begin(), in.src.begin() + j, s) != in.src.begin() + j;
            const bool pooled =
                s.kind == SrcKind::Reg && !L.uniformReg[s.index] && !L.xonlyReg[s.index];
            if (pooled && lastUse[s.index] == i && !seen) freeList.push_back(phys[s.index]);
        }
        // A value nothing reads.
        if (lastUse[in.dst] < 0) freeList.push_back(phys[in.dst]);
        if (in.dst2 >= 0 && lastUse[in.dst2] < 0) freeList.push_back(phys[in.dst2]);
    }
    // Rows: the uniform ones, the x-only ones, then the registers.
    std::vector<int> row(L.vregs);
    for (int v = 0; v < L.vregs; ++v)
        row[v] = L.uniformReg[v] ? phys[v]
                 : L.xonlyReg[v] ? uniforms + phys[v]
                                 : uniforms + xonly + phys[v];
    const int cells = static_cast<int>(L.cells.size());
    p.cells = L.cells;
    p.uniforms = uniforms;
    p.xonly = xonly;
    p.registers = count;
    p.code.resize(n);
    for (int i = 0; i < n; ++i) {
        const VInstr& in = L.code[i];
        BlockInstr& out = p.code[i];
        out.op = in.op;
        out.dst = row[in.dst];
        out.dst2 = in.dst2 >= 0 ? row[in.dst2] : -1;
        out.uniform = in.uniform;
        out.xonly = in.xonly;
        p.keeps = p.keeps || (in.xonly && !Cheap(in.op));
        if (in.op == kChain) {
            ChainCode chain;
            chain.first = SourceId(in.src[0], cells, row);
            for (size_t k = 0; k < in.links.size(); ++k) {
                const int8_t op = static_cast<int8_t>(in.links[k].op);
                chain.links.push_back({op, in.links[k].tRight, false,
                                       SourceId(in.src[k + 1], cells, row)});
                chain.divides = chain.divides || op == 4;
            }
            out.chain = static_cast<int>(p.chains.size());
            p.chains.push_back(std::move(chain));
            continue;
        }
        out.nsrc = static_cast<int>(in.src.size());
        for (int j = 0; j < out.nsrc; ++j) out.src[j] = SourceId(in.src[j], cells, row);
    }
    p.result = SourceId(result, cells, row);
}

// y, the cells and the uniform rows: the same at every point.
bool UniformId(const BlockProgram& p, int id) {
    return id != kIdX && id < kFirstCell + static_cast<int>(p.cells.size()) + p.uniforms;
}

bool CannotFail(const BlockProgram& p, const BlockInstr& in) {
    return in.op == kChain ? !p.chains[in.chain].divides : PureOperator(in.op);
}

// Chains and powers read the uniform sources as scalars, so only the rows that other
// readers take are filled at run time. The last instruction, when it is a chain of
// the points, writes the records itself instead of a row that is then copied.
void PlanRows(BlockProgram& p) {
    p.filled.assign(kFirstCell + p.cells.size() + p.uniforms, 0);
    for (BlockInstr& in : p.code) {
        if (in.uniform) continue;  // on one lane
        if (in.op == kChain) {
            ChainCode& chain = p.chains[in.chain];
            chain.firstScalar = UniformId(p, chain.first);
            for (ChainLink& link : chain.links) link.scalar = UniformId(p, link.src);
            continue;
        }
        for (int j = 0; j < in.nsrc; ++j) {
            if (!UniformId(p, in.src[j])) continue;
            if (in.op == 5 && j == 1)
                in.scalar |= 2;
            else
                p.filled[in.src[j]] = 1;
        }
    }
    if (UniformId(p, p.result)) p.filled[p.result] = 1;
    p.unfailing = true;
    for (const BlockInstr& in : p.code) {
        p.unfailing = p.unfailing && CannotFail(p, in);
        p.raises = p.raises || (in.op >= 21 && in.op < kChain);
        p.masked = p.masked || in.op != kChain;
    }
    if (p.code.empty()) return;
    BlockInstr& last = p.code.back();
    const int row = kFirstCell + static_cast<int>(p.cells.size()) + last.dst;
    last.toOut = last.op == kChain && p.result == row;
    p.direct = last.toOut;
}

}  // namespace

BlockProgram* LowerToBlock(const CompiledExpr* tree) {
    auto* program = new BlockProgram;
    if (!tree || !tree->root) return program;
    Lowering L;
    const Src result = Lower(L, tree->root, Own{}, 0);
    if (!L.ok) return program;
    DropXOnlyWithoutReaders(L);
    BuildChains(L, result);
    PairSinCos(L);
    FailFirst(L);
    AllocateRegisters(L, result, *program);
    PlanRows(*program);
    program->flat = program->registers + program->uniforms + program->xonly <= kMaxRegisters;
    static uint64_t serial = 0;
    program->serial = ++serial;
    return program;
}

void ReleaseBlockProgram(BlockProgram* program) { delete program; }

bool BlockProgramIsFlat(const BlockProgram* program) { return program && program->flat; }

namespace {

// The raise of the latest point wins, as in a walk over the points in order.
struct RaiseTrack {
    long long at = -1;
    std::string message;
};
// Never a routine's message: marks "nothing raised since the last look".
constexpr char kNoRaise = '\x01';
bool NothingRaised() { return g_lastRaised.size() == 1 && g_lastRaised[0] == kNoRaise; }
void MarkNoRaise() { g_lastRaised.assign(1, kNoRaise); }

struct BlockRun {
    const double* const* ptr;  // by source id
    double* rows;
    int32_t* kind;
    int m;            // points in this block
    long long first;  // index of the block's first point
    RaiseTrack* raise;
    EvalResult* out;  // the block's records
};

void NoteRaise(const BlockRun& b, int i) {
    if (NothingRaised()) return;
    if (b.first + i >= b.raise->at) {
        b.raise->at = b.first + i;
        b.raise->message = g_lastRaised;
    }
    MarkNoRaise();
}

// A built-in through the walk's own entry, for one point.
double CallBuiltin(int op, double left, double right, int32_t& kind) {
    g_currentError = 0;
    double v = 0.0;
    try {
        v = ApplyOperator(op, left, right);
    } catch (...) {
        g_currentError = kEvalUnknown;
    }
    kind = g_currentError;
    return v;
}

void Builtin(const BlockRun& b, const BlockInstr& in, double* __restrict out) {
    const double* l = b.ptr[in.src[0]];
    const double* r = in.nsrc > 1 ? b.ptr[in.src[1]] : l;
    const bool unary = in.op >= 6 && in.op <= 34;
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        out[i] = unary ? CallBuiltin(in.op, 0.0, l[i], b.kind[i])
                       : CallBuiltin(in.op, l[i], r[i], b.kind[i]);
        NoteRaise(b, i);
    }
}

// Arguments 2 .. k go where the commas would have pushed them.
void BuiltinN(const BlockRun& b, const BlockInstr& in, double* __restrict out) {
    const int k = in.nsrc;
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        for (int j = 1; j < k; ++j) g_arguments.values[k - 1 - j] = b.ptr[in.src[j]][i];
        out[i] = CallBuiltin(in.op, 0.0, b.ptr[in.src[0]][i], b.kind[i]);
        NoteRaise(b, i);
    }
}

template <typename F>
void Each(const BlockRun& b, double* __restrict out, const double* __restrict a, F f) {
    for (int i = 0; i < b.m; ++i)
        if (b.kind[i] == 0) out[i] = f(a[i]);
}

// A function with a domain: `bad` arguments fail the point with `k`.
template <typename Bad, typename F>
void Checked(const BlockRun& b, double* __restrict out, const double* __restrict a, EvalError k,
             Bad bad, F f) {
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        if (bad(a[i]))
            b.kind[i] = k;
        else
            out[i] = f(a[i]);
    }
}

#ifdef __GLIBC__
void SinCos(const BlockRun& b, double* __restrict s, double* __restrict c,
            const double* __restrict a) {
    for (int i = 0; i < b.m; ++i)
        if (b.kind[i] == 0) sincos(a[i], &s[i], &c[i]);
}
#endif

// Two points at a time: the compiler maps these onto the vector unit of any target.
using V2 = double __attribute__((vector_size(16)));
using M2 = decltype(V2{} == V2{});  // lanes of all ones where true
using Word [[gnu::may_alias]] = uint64_t;
static_assert(sizeof(EvalResult) == 16 && offsetof(EvalResult, kind) == 8);

inline V2 Load(const double* p) {
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline V2 Splat(double v) { return V2{v, v}; }

template <int kOp, typename T>
inline T Arith(T a, T c) {
    if constexpr (kOp == 1) return a + c;
    if constexpr (kOp == 2) return a - c;
    if constexpr (kOp == 3) return a * c;
    return a / c;
}

// Where a chain puts its values: a row, or the records (the value's bits and a
// zero kind, padding too; failed points are written over afterwards).
struct RowOut {
    double* p;  // may be the row read
    void Put(int i, double v) const { p[i] = v; }
    void Put(int i, V2 v) const { std::memcpy(p + i, &v, sizeof v); }
};
struct RecordOut {
    Word* __restrict p;
    void Put(int i, double v) const {
        Word bits;
        std::memcpy(&bits, &v, sizeof bits);
        p[2 * i] = bits;
        p[2 * i + 1] = 0;
    }
    void Put(int i, V2 v) const {
        const V2 lo = {v[0], 0.0}, hi = {v[1], 0.0};
        std::memcpy(p + 2 * i, &lo, sizeof lo);
        std::memcpy(p + 2 * i + 2, &hi, sizeof hi);
    }
};

// Whether any of the m values is zero (either sign).
bool AnyZero(int m, const double* __restrict c) {
    M2 zero = {0, 0};
    int i = 0;
    for (; i + 2 <= m; i += 2) zero |= Load(c + i) == V2{0.0, 0.0};
    bool any = (zero[0] | zero[1]) != 0;
    for (; i < m; ++i) any = any || c[i] == 0.0;
    return any;
}

// t op c (or c op t) over the points, two at a time; t may be the output row.
template <int kOp, bool kTRight, bool kScalar, typename Out>
void LinkPass(int m, const double* t, const double* c, Out out) {
    const double s = c[0];
    int i = 0;
    for (; i + 2 <= m; i += 2) {
        const V2 a = Load(t + i);
        const V2 v = kScalar ? Splat(s) : Load(c + i);
        out.Put(i, kTRight ? Arith<kOp>(v, a) : Arith<kOp>(a, v));
    }
    for (; i < m; ++i) {
        const double v = kScalar ? s : c[i];
        out.Put(i, kTRight ? Arith<kOp>(v, t[i]) : Arith<kOp>(t[i], v));
    }
}

// Two links in one pass, (t op1 c1) op2 c2 or c2 op2 (t op1 c1): the intermediate
// is rounded to double on its own, as the walk rounds it, and never stored.
template <int kCode1, int kCode2, typename Out>
void PairPass(int m, const double* t, const double* c1, const double* c2, Out out) {
    constexpr int kOp1 = kCode1 / 4 + 1, kOp2 = kCode2 / 4 + 1;
    constexpr bool kRight1 = kCode1 & 2, kScalar1 = kCode1 & 1;
    constexpr bool kRight2 = kCode2 & 2, kScalar2 = kCode2 & 1;
    const double s1 = c1[0], s2 = c2[0];
    int i = 0;
    for (; i + 2 <= m; i += 2) {
        const V2 a = Load(t + i);
        const V2 v1 = kScalar1 ? Splat(s1) : Load(c1 + i);
        const V2 u = kRight1 ? Arith<kOp1>(v1, a) : Arith<kOp1>(a, v1);
        const V2 v2 = kScalar2 ? Splat(s2) : Load(c2 + i);
        out.Put(i, kRight2 ? Arith<kOp2>(v2, u) : Arith<kOp2>(u, v2));
    }
    for (; i < m; ++i) {
        const double v1 = kScalar1 ? s1 : c1[i];
        const double u = kRight1 ? Arith<kOp1>(v1, t[i]) : Arith<kOp1>(t[i], v1);
        const double v2 = kScalar2 ? s2 : c2[i];
        out.Put(i, kRight2 ? Arith<kOp2>(v2, u) : Arith<kOp2>(u, v2));
    }
}

template <typename Out>
using PassFn = void (*)(int, const double*, const double*, Out);
template <typename Out>
using PairFn = void (*)(int, const double*, const double*, const double*, Out);

// Link codes: (op - 1) * 4 + tRight * 2 + scalar. A pair whose second link divides
// by t would hide the zeros of t: it has no entry.
constexpr int kLinkCodes = 16;
constexpr bool Pairable(int code2) { return code2 / 4 != 3 || (code2 & 2) == 0; }

template <typename Out, int... kCode>
constexpr std::array<PassFn<Out>, kLinkCodes> PassTable(std::integer_sequence<int, kCode...>) {
    return {&LinkPass<kCode / 4 + 1, (kCode & 2) != 0, (kCode & 1) != 0, Out>...};
}
template <typename Out, int kCode1, int... kCode2>
constexpr std::array<PairFn<Out>, kLinkCodes> PairRow(std::integer_sequence<int, kCode2...>) {
    return {(Pairable(kCode2) ? &PairPass<kCode1, kCode2, Out> : nullptr)...};
}
template <typename Out, int... kCode1>
constexpr std::array<std::array<PairFn<Out>, kLinkCodes>, kLinkCodes> PairTable(
    std::integer_sequence<int, kCode1...>) {
    return {PairRow<Out, kCode1>(std::make_integer_sequence<int, kLinkCodes>{})...};
}
template <typename Out>
constexpr auto kPasses = PassTable<Out>(std::make_integer_sequence<int, kLinkCodes>{});
template <typename Out>
constexpr auto kPairs = PairTable<Out>(std::make_integer_sequence<int, kLinkCodes>{});

// A zero divisor fails its point unless it failed (every quotient is computed).
void FailZeroDivisors(const BlockRun& b, const double* __restrict d, bool scalar) {
    if (scalar ? d[0] != 0.0 : !AnyZero(b.m, d)) return;
    for (int i = 0; i < b.m; ++i)
        if ((scalar || d[i] == 0.0) && b.kind[i] == 0) b.kind[i] = 1;
}

// Passes over the block of one or two links each, t kept in the chain's own row
// (no source shares it); the last pass writes the row or the records.
void RunChain(const BlockRun& b, const BlockProgram& p, const BlockInstr& in, double* row) {
    const ChainCode& chain = p.chains[in.chain];
    const int count = static_cast<int>(chain.links.size());
    const double* t = b.ptr[chain.first];
    const RowOut rowOut{row};
    const RecordOut records{reinterpret_cast<Word*>(b.out)};
    const auto code = [](const ChainLink& l) {
        return (l.op - 1) * 4 + (l.tRight ? 2 : 0) + (l.scalar ? 1 : 0);
    };
    for (int k = 0; k < count;) {
        ChainLink link = chain.links[k];
        const double* c = b.ptr[link.src];
        // A scalar first operand: the row becomes t, the operands keep their sides.
        if (k == 0 && chain.firstScalar) {
            std::swap(t, c);
            link.tRight = !link.tRight;
            link.scalar = true;
        }
        if (link.op == 4) FailZeroDivisors(b, link.tRight ? t : c, link.scalar && !link.tRight);
        const int code1 = code(link);
        if (k + 1 < count && Pairable(code(chain.links[k + 1]))) {
            const ChainLink& second = chain.links[k + 1];
            const double* c2 = b.ptr[second.src];
            if (second.op == 4) FailZeroDivisors(b, c2, second.scalar);
            const int code2 = code(second);
            if (k + 2 == count && in.toOut)
                kPairs<RecordOut>[code1][code2](b.m, t, c, c2, records);
            else
                kPairs<RowOut>[code1][code2](b.m, t, c, c2, rowOut);
            k += 2;
        } else {
            if (k + 1 == count && in.toOut)
                kPasses<RecordOut>[code1](b.m, t, c, records);
            else
                kPasses<RowOut>[code1](b.m, t, c, rowOut);
            k += 1;
        }
        t = row;
    }
}

// One operator on one lane (a uniform instruction).
void UniformArithmetic(const BlockRun& b, const BlockInstr& in, double* out) {
    const double a = b.ptr[in.src[0]][0], c = b.ptr[in.src[1]][0];
    switch (in.op) {
        case 1: out[0] = a + c; break;
        case 2: out[0] = a - c; break;
        case 3: out[0] = a * c; break;
        default:
            out[0] = a / c;
            if (c == 0 && b.kind[0] == 0) b.kind[0] = 1;
    }
}

bool IsInteger(double v) { return v - std::floor(v) == 0; }

// As the power built-in: a square is the product, cubes and fourth powers are
// SmallPower's.
void Power(const BlockRun& b, double* __restrict out, const double* __restrict a,
           const double* __restrict c, bool scalar) {
    if (scalar && c[0] == 2) {
        for (int i = 0; i < b.m; ++i) out[i] = a[i] * a[i];
        return;
    }
    if (scalar && (c[0] == 3 || c[0] == 4)) {
        const int n = static_cast<int>(c[0]);
        for (int i = 0; i < b.m; ++i)
            if (b.kind[i] == 0) out[i] = SmallPower(a[i], n);
        return;
    }
    if (scalar && IsInteger(c[0])) {
        const double e = c[0];
        for (int i = 0; i < b.m; ++i)
            if (b.kind[i] == 0) out[i] = std::pow(a[i], e);
        return;
    }
    for (int i = 0; i < b.m; ++i) {
        if (b.kind[i]) continue;
        const double e = scalar ? c[0] : c[i];
        if (e == 2)
            out[i] = a[i] * a[i];
        else if (e == 3 || e == 4)
            out[i] = SmallPower(a[i], static_cast<int>(e));
        else if (a[i] < 0 && !IsInteger(e))
            b.kind[i] = 2;
        else
            out[i] = std::pow(a[i], e);
    }
}

void Floor(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = std::floor(a[i]);
}
void Frac(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = a[i] - std::floor(a[i]);
}
void Abs(int m, double* __restrict out, const double* __restrict a) {
    for (int i = 0; i < m; ++i) out[i] = std::fabs(a[i]);
}

bool NotPositive(double x) { return x <= 0; }
bool OutsideUnit(double x) { return std::fabs(x) > 1; }

// The kernels repeat the built-ins' checks and routines exactly; the rest go
// through the built-ins themselves.
// clang-format off
void Execute(const BlockRun& b, const BlockProgram& p, const BlockInstr& in) {
    double* out = b.rows + static_cast<size_t>(in.dst) * kBlock;
    if (in.op == kChain) return RunChain(b, p, in, out);
    const double* a = b.ptr[in.src[0]];
    const double* c = in.nsrc > 1 ? b.ptr[in.src[1]] : a;
    switch (in.op) {
        case 1:
        case 2:
        case 3:
        case 4:  return UniformArithmetic(b, in, out);
        case 5:  return Power(b, out, a, c, in.scalar & 2);
        case 6:  return Each(b, out, a, [](double x) { return std::sin(x); });
        case 7:  return Each(b, out, a, [](double x) { return std::cos(x); });
        case 8:  return Each(b, out, a, [](double x) { return std::tan(x); });
        case 9:  return Checked(b, out, a, 3, NotPositive, [](double x) { return std::log(x); });
        case 10: return Checked(b, out, a, 4, NotPositive, [](double x) { return std::log10(x); });
        case 11: return Each(b, out, a, [](double x) { return std::sinh(x); });
        case 12: return Each(b, out, a, [](double x) { return std::cosh(x); });
        case 13: return Each(b, out, a, [](double x) { return std::tanh(x); });
        case 14: return Each(b, out, a, [](double x) { return std::exp(x); });
        case 15: return Checked(b, out, a, 5, OutsideUnit, [](double x) { return std::acos(x); });
        case 16: return Checked(b, out, a, 6, OutsideUnit, [](double x) { return std::asin(x); });
        case 17: return Each(b, out, a, [](double x) { return std::atan(x); });
        case 18: return Floor(b.m, out, a);
        case 19: return Frac(b.m, out, a);
        case 20: return Abs(b.m, out, a);
#ifdef __GLIBC__
        case kSinCos:
            return SinCos(b, out, b.rows + static_cast<size_t>(in.dst2) * kBlock, a);
#endif
    }
    if (in.op >= 35 && in.op <= 45) return BuiltinN(b, in, out);
    Builtin(b, in, out);
}
// clang-format on

// The x-only rows of one program at one set of abscissas, with the kinds they
// fail their points with. Values depend on nothing else, so a call with the same
// program and the same abscissas (bit for bit) reuses them.
struct XOnlyEntry {
    uint64_t serial = 0;
    uint64_t used = 0;
    std::vector<double> xs;
    std::vector<double> values;  // by block, then x-only row
    std::vector<int32_t> kinds;
};
constexpr int kXOnlyEntries = 4;  // the scan alternates two rows of abscissas
constexpr int kMaxXOnlyPoints = 4096;

// Per-run buffers; evaluation is not reentrant, so one set serves every run.
struct Scratch {
    std::vector<double> rows;
    std::vector<double> broadcast;  // y, then one row per cell
    std::vector<const double*> ptr;
    std::vector<int32_t> kind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> ownKind = std::vector<int32_t>(kBlock);
    std::vector<int32_t> uniformKind;  // by instruction: the kind it fails every point with
    XOnlyEntry xonly[kXOnlyEntries];
    uint64_t tick = 0;
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

void Prepare(const BlockProgram& p, Scratch& s, double y, int fill) {
    const size_t cells = p.cells.size();
    const size_t rows = static_cast<size_t>(p.uniforms + p.xonly + p.registers);
    if (s.rows.size() < std::max<size_t>(rows, 1) * kBlock)
        s.rows.resize(std::max<size_t>(rows, 1) * kBlock);
    if (s.broadcast.size() < (cells + 1) * kBlock) s.broadcast.resize((cells + 1) * kBlock);
    if (s.ptr.size() < kFirstCell + cells + rows) s.ptr.resize(kFirstCell + cells + rows);
    if (p.uniforms) s.uniformKind.assign(p.code.size(), 0);
    s.broadcast[0] = y;
    if (p.filled[kIdY]) std::fill_n(s.broadcast.data(), fill, y);
    s.ptr[kIdY] = s.broadcast.data();
    for (size_t c = 0; c < cells; ++c) {
        double* row = s.broadcast.data() + (c + 1) * kBlock;
        row[0] = *p.cells[c];
        if (p.filled[kFirstCell + c]) std::fill_n(row, fill, row[0]);
        s.ptr[kFirstCell + c] = row;
    }
    for (size_t r = 0; r < rows; ++r) s.ptr[kFirstCell + cells + r] = s.rows.data() + r * kBlock;
}

// The uniform instructions on one lane, in program order, then spread over the
// block. Each is computed even after one failed (they cannot raise): the x-only
// rows kept for later calls read the constant ones. Only the first failure fails
// the points; after it every point has failed.
void RunUniforms(const BlockProgram& p, Scratch& s, int fill, RaiseTrack* raise) {
    bool failed = false;
    for (size_t i = 0; i < p.code.size(); ++i) {
        const BlockInstr& in = p.code[i];
        if (!in.uniform) continue;
        int32_t kind = 0;
        Execute(BlockRun{s.ptr.data(), s.rows.data(), &kind, 1, 0, raise, nullptr}, p, in);
        if (!failed) s.uniformKind[i] = kind;
        failed = failed || kind != 0;
        double* row = s.rows.data() + static_cast<size_t>(in.dst) * kBlock;
        if (p.filled[kFirstCell + p.cells.size() + in.dst]) std::fill_n(row + 1, fill - 1, row[0]);
    }
}

// The entry of this program and these abscissas; a new one (hit false) replaces the
// least recently used. None when there is too much to keep.
XOnlyEntry* FindXOnly(const BlockProgram& p, Scratch& s, const double* xs, int n, bool& hit) {
    hit = false;
    if (n > kMaxXOnlyPoints) return nullptr;
    XOnlyEntry* oldest = &s.xonly[0];
    for (XOnlyEntry& e : s.xonly) {
        if (e.serial == p.serial && e.xs.size() == static_cast<size_t>(n) &&
            std::memcmp(e.xs.data(), xs, n * sizeof(double)) == 0) {
            e.used = ++s.tick;
            hit = true;
            return &e;
        }
        if (e.used < oldest->used) oldest = &e;
    }
    const size_t size = static_cast<size_t>((n + kBlock - 1) / kBlock) * p.xonly * kBlock;
    oldest->serial = p.serial;
    oldest->used = ++s.tick;
    oldest->xs.assign(xs, xs + n);
    oldest->values.resize(size);
    oldest->kinds.resize(size);
    return oldest;
}

// A point that has not failed takes the kind of `own` (written so that it vectorises).
void JoinKinds(int m, int32_t* __restrict kind, const int32_t* __restrict own) {
    for (int i = 0; i < m; ++i) kind[i] |= own[i] & -static_cast<int32_t>(kind[i] == 0);
}

// An x-only instruction whose row is kept. Its values must be right at every
// point, failed or not, for later calls: it is computed regardless of the mask (it
// cannot raise) or taken from the entry; then its kinds join the mask.
void RunKept(const BlockRun& b, const BlockInstr& in, const BlockProgram& p,
             XOnlyEntry* entry, bool hit, int block) {
    double* row = b.rows + static_cast<size_t>(in.dst) * kBlock;
    const size_t at = (static_cast<size_t>(block) * p.xonly + (in.dst - p.uniforms)) * kBlock;
    int32_t* own = entry->kinds.data() + at;
    if (hit) {
        std::copy_n(entry->values.data() + at, b.m, row);
    } else {
        std::fill_n(own, b.m, 0);
        Execute(BlockRun{b.ptr, b.rows, own, b.m, b.first, b.raise, b.out}, p, in);
        std::copy_n(row, b.m, entry->values.data() + at);
    }
    JoinKinds(b.m, b.kind, own);
}

// A uniform instruction fails the points that reach it.
void FailUniform(const BlockRun& b, int32_t k) {
    for (int i = 0; i < b.m; ++i) b.kind[i] |= k & -static_cast<int32_t>(b.kind[i] == 0);
}

bool AnyFailed(const int32_t* __restrict kind, int m) {
    int32_t failed = 0;
    for (int i = 0; i < m; ++i) failed |= kind[i];
    return failed != 0;
}

// The values into the records, two points a store pair when none failed.
void Store(const double* __restrict v, const int32_t* kind, int m, EvalResult* __restrict out) {
    if (!kind || !AnyFailed(kind, m)) {
        const RecordOut records{reinterpret_cast<Word*>(out)};
        int i = 0;
        for (; i + 2 <= m; i += 2) records.Put(i, Load(v + i));
        for (; i < m; ++i) records.Put(i, v[i]);
        return;
    }
    // Without branches: the failed points lie wherever the domain ends.
    Word* __restrict words = reinterpret_cast<Word*>(out);
    Word error;
    std::memcpy(&error, &ERROR_VALUE, sizeof error);
    for (int i = 0; i < m; ++i) {
        Word bits;
        std::memcpy(&bits, &v[i], sizeof bits);
        // The kind is the record's second word's first four bytes.
        const Word k = static_cast<Word>(static_cast<uint32_t>(kind[i]))
                       << (std::endian::native == std::endian::big ? 32 : 0);
        const Word failed = -static_cast<Word>(kind[i] != 0);
        words[2 * i] = (bits & ~failed) | (error & failed);
        words[2 * i + 1] = k;
    }
}

// After the last instruction wrote the records: its failed points.
void MarkFailed(const int32_t* __restrict kind, int m, EvalResult* __restrict out) {
    if (!AnyFailed(kind, m)) return;
    for (int i = 0; i < m; ++i)
        if (kind[i]) out[i] = EvalResult{ERROR_VALUE, kind[i]};
}

}  // namespace

void RunBlockProgram(const BlockProgram* program, const double* xs, double y, bool bindY, int n,
                     EvalResult* out) {
    if (n <= 0) return;
    const BlockProgram& p = *program;
    Scratch& s = TheScratch();
    VariableTable& vars = Variables();
    const int fill = std::min(n, kBlock);
    Prepare(p, s, bindY ? y : vars.entries[1].value, fill);
    RaiseTrack raise;
    std::string before;
    if (p.raises) {
        before = g_lastRaised;
        MarkNoRaise();
    }
    if (p.uniforms) RunUniforms(p, s, fill, &raise);
    bool hit = false;
    XOnlyEntry* entry = p.keeps ? FindXOnly(p, s, xs, n, hit) : nullptr;
    // Chains alone, unfailing, read no kinds.
    const bool kinds = !p.unfailing || p.masked;
    for (int first = 0; first < n; first += kBlock) {
        const int m = std::min(kBlock, n - first);
        s.ptr[kIdX] = xs + first;
        if (kinds) std::fill_n(s.kind.data(), m, 0);
        const BlockRun b{s.ptr.data(), s.rows.data(), s.kind.data(), m, first, &raise, out + first};
        for (size_t i = 0; i < p.code.size(); ++i) {
            const BlockInstr& in = p.code[i];
            if (in.uniform) {
                if (s.uniformKind[i]) FailUniform(b, s.uniformKind[i]);
            } else if (entry && in.xonly && !Cheap(in.op)) {
                RunKept(b, in, p, entry, hit, first / kBlock);
            } else {
                Execute(b, p, in);
            }
        }
        if (!p.direct)
            Store(s.ptr[p.result], p.unfailing ? nullptr : s.kind.data(), m, out + first);
        else if (!p.unfailing)
            MarkFailed(s.kind.data(), m, out + first);
    }
    if (p.raises) g_lastRaised = raise.at >= 0 ? raise.message : before;
    g_currentError = out[n - 1].kind;
    g_arguments.count = 0;
    vars.entries[0].value = xs[n - 1];
    if (bindY) vars.entries[1].value = y;
}
