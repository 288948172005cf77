// SPDX-License-Identifier: GPL-3.0-or-later
// The tree walk visits every node at every point; a plot evaluates one tree at
// hundreds of thousands of points. Lowering replays the walk once, in its order,
// and records each operator call as one instruction over a block of points. The
// argument stack is resolved while lowering: its positions depend only on the
// order of the calls, which the tree fixes. Errors become a per-point kind that
// masks the later calls of that point, as the walk's short-circuit does.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/block.h"
#include "expr/block_program.h"
#include "expr/compiled.h"
#include "expr/evalstate.h"
#include "expr/parameters.h"

namespace {

// As deep as the walk goes before it gives up; deeper trees keep the walk.
constexpr int kMaxWalkDepth = 10000;
// Scratch bound for trees of unchecked text (4 KB a register, 8 MB in all).
constexpr int kMaxRegisters = 2048;
constexpr int kStackSize = 10;

// Where an instruction reads: x, y, a scalar cell or a register.
enum class SrcKind : uint8_t { X, Y, Cell, Reg };
struct Src {
    SrcKind kind = SrcKind::Cell;
    int index = 0;
    bool operator==(const Src& o) const { return kind == o.kind && index == o.index; }
};

}  // namespace

namespace {

const double kZero = 0.0;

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
    bool callsRows = false;  // a row call: the called tree binds the shared x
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
    // A parameter is read at each run, as a variable: never folded as a number.
    if (IsParameterCell(cell)) return CellSource(L, cell, true);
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
    if (!IsElementary(in.op)) return -1;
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
    in.uniform = IsElementary(in.op);
    for (const Src& s : in.src) in.uniform = in.uniform && IsUniform(L, s);
    // The implicit scan evaluates every row at the same abscissas.
    in.xonly = !in.uniform && IsElementary(in.op);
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

bool IsNumber(const Lowering& L, const Src& s, double v) {
    return s.kind == SrcKind::Cell && !L.variableCell[s.index] && *L.cells[s.index] == v;
}

// One operator call of the walk: the comma only moves a source onto the stack.
Src Apply(Lowering& L, int op, Src left, Src right) {
    if (op == kOpComma) {
        if (L.count < kStackSize) {
            L.slots[L.count] = right;
            L.written[L.count] = true;
            ++L.count;
        }
        return left;
    }
    if (IsFunctionN(op)) {
        const int k = OpArity(op);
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
    // A row's function is another tree: each point calls it as the walk does.
    if (IsRowCall(op)) {
        L.callsRows = true;
        return Emit(L, op, {right});
    }
    if (IsFunction1(op)) return Emit(L, op, {right});
    // A square is a product (see the power built-in).
    if (op == kOpPow && IsNumber(L, right, 2)) return Emit(L, kOpMul, {left, left});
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
    if (node->op >= kOpSin || (own.present && node->next)) {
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

bool IsPure(const VInstr& in) {
    if (in.op != kChain) return PureOperator(in.op);
    return std::none_of(in.links.begin(), in.links.end(),
                        [](const VLink& l) { return l.op == kOpDiv; });
}

bool IsArithmetic(const VInstr& in) { return in.op >= kOpAdd && in.op <= kOpDiv && !in.uniform; }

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
        bool divides = L.code[i].op == kOpDiv;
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
            divides = divides || next.op == kOpDiv;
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

// sin and cos of one source as one instruction: one pass over the block.
void PairSinCos(Lowering& L) {
    std::vector<char> gone(L.code.size(), 0);
    for (size_t i = 0; i < L.code.size(); ++i) {
        VInstr& a = L.code[i];
        if ((a.op != kOpSin && a.op != kOpCos) || !IsPlain(a) || gone[i]) continue;
        for (size_t j = i + 1; j < L.code.size(); ++j) {
            const VInstr& b = L.code[j];
            if (gone[j] || b.op != kOpSin + kOpCos - a.op || !IsPlain(b) || !(b.src[0] == a.src[0]))
                continue;
            const int sinReg = a.op == kOpSin ? a.dst : b.dst,
                      cosReg = a.op == kOpSin ? b.dst : a.dst;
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
}

// Instructions that fail points move up past the pure ones they do not read, in
// their own order, so that the pure ones skip the points already failed. The
// kinds and messages stay those of the walk: the failing ones meet the same masks.
void FailFirst(Lowering& L) {
    std::vector<VInstr> out;
    std::vector<int> defined(L.vregs, -1);  // position in out
    int barrier = 0;                        // just after the last failing one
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
            const bool seen =
                std::find(in.src.begin(), in.src.begin() + j, s) != in.src.begin() + j;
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
        // A constant integer exponent fails no point; a square is one product,
        // cheaper than keeping it.
        const bool constantExponent = in.op == kOpPow && in.src.size() == 2 &&
                                      in.src[1].kind == SrcKind::Cell &&
                                      !L.variableCell[in.src[1].index];
        const double exponent = constantExponent ? *L.cells[in.src[1].index] : 0.0;
        out.integerPower = constantExponent && exponent - std::floor(exponent) == 0;
        const bool square = constantExponent && exponent == 2;
        out.kept = in.xonly && !Cheap(in.op) && !square;
        p.keeps = p.keeps || out.kept;
        if (in.op == kChain) {
            ChainCode chain;
            chain.first = SourceId(in.src[0], cells, row);
            for (size_t k = 0; k < in.links.size(); ++k) {
                const int8_t op = static_cast<int8_t>(in.links[k].op);
                chain.links.push_back(
                    {op, in.links[k].tRight, false, SourceId(in.src[k + 1], cells, row)});
                // Dividing by a constant other than 0 fails no point.
                const Src& by = in.src[k + 1];
                const bool safe = !in.links[k].tRight && by.kind == SrcKind::Cell &&
                                  !L.variableCell[by.index] && *L.cells[by.index] != 0;
                chain.divides = chain.divides || (op == kOpDiv && !safe);
                if (op == kOpDiv && safe)
                    chain.links.back().reciprocal = ExactReciprocal(*L.cells[by.index]);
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
    return in.op == kChain ? !p.chains[in.chain].divides : PureOperator(in.op) || in.integerPower;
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
            if (in.op == kOpPow && j == 1)
                in.scalar |= 2;
            else
                p.filled[in.src[j]] = 1;
        }
    }
    if (UniformId(p, p.result)) p.filled[p.result] = 1;
    p.unfailing = true;
    for (const BlockInstr& in : p.code) {
        p.unfailing = p.unfailing && CannotFail(p, in);
        p.raises = p.raises || (in.op >= kOpGamma && in.op < kChain && !IsElementary(in.op));
        p.masked = p.masked || (in.op != kChain && !PureOperator(in.op) && !in.integerPower);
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
    program->callsRows = L.callsRows;
    static uint64_t serial = 0;
    program->serial = ++serial;
    return program;
}

void ReleaseBlockProgram(BlockProgram* program) { delete program; }

bool BlockProgramIsFlat(const BlockProgram* program) { return program && program->flat; }

bool BlockProgramCallsRows(const BlockProgram* program) { return program && program->callsRows; }
