#pragma once
// What playing metafiles may cost: the target pixels their drawings cover and the records
// worked through. Every playing has a budget of its own, sized by the area it is shown on;
// within a TMetafileBudgetScope all playings on the thread share the scope's one budget, so
// that a picture made of many metafile pieces costs no more than one metafile.

namespace metafile {

struct TMetafileBudget {
    double Pixels = 0; // target pixels the remaining drawings may cover
    double Work = 0; // record work left: a unit a record, more for long records and drawings
    bool Exhausted = false; // once set, nothing more is played
};

// The budget of one playing shown on this many target pixels.
TMetafileBudget MetafileBudgetFor(double visiblePixels);

class TMetafileBudgetScope {
public:
    // Shares the budget of metafiles shown on this many target pixels; inside another scope
    // the outer one's budget stays in force.
    explicit TMetafileBudgetScope(double visiblePixels);
    ~TMetafileBudgetScope();
    TMetafileBudgetScope(const TMetafileBudgetScope&) = delete;
    TMetafileBudgetScope& operator=(const TMetafileBudgetScope&) = delete;

    // The budget of the scope the calling thread is in, else null.
    static TMetafileBudget* Current();
    bool Exhausted() const { return m_budget.Exhausted; }

private:
    TMetafileBudget m_budget;
    bool m_installed = false;
};

} // namespace metafile
