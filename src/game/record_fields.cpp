/*
 * Pairs each name with a pointer to member, so a caller can walk a record generically: take the
 * span, visit the variant and apply the pointer to the Record at hand.
 */
#include "game/record_fields.h"

namespace game {

namespace {

// The rows are written by hand: a field added to Record needs one here, at the same position, or
// walks over the span miss it. The pointer's type picks the variant's alternative, so A_d gives
// the double one, X the History one and AR the settings array.
constexpr std::array fields{
    Field{"GOL1!", &Record::GOL1},   Field{"GOL2!", &Record::GOL2},
    Field{"KAS!", &Record::KAS},     Field{"KOU!", &Record::KOU},
    Field{"SYS!", &Record::SYS},     Field{"PEL!", &Record::PEL},
    Field{"ZPD!", &Record::ZPD},     Field{"ZP!", &Record::ZP},
    Field{"PII#", &Record::PII_d},   Field{"X!", &Record::X},
    Field{"Y!", &Record::Y},         Field{"X2!", &Record::X2},
    Field{"Y2!", &Record::Y2},       Field{"A#", &Record::A_d},
    Field{"B#", &Record::B_d},       Field{"PIT!", &Record::PIT},
    Field{"PIT2!", &Record::PIT2},   Field{"SCR!", &Record::SCR},
    Field{"SCR2!", &Record::SCR2},   Field{"GOL!", &Record::GOL},
    Field{"HX!", &Record::HX},       Field{"HY!", &Record::HY},
    Field{"ZPEED!", &Record::ZPEED}, Field{"ZZZ!", &Record::ZZZ},
    Field{"SP!", &Record::SP},       Field{"TU!", &Record::TU},
    Field{"DEE!", &Record::DEE},     Field{"T!", &Record::T},
    Field{"TIMEZ!", &Record::TIMEZ}, Field{"TIM!", &Record::TIM},
    Field{"B!", &Record::B},         Field{"N72!", &Record::N72},
    Field{"N75!", &Record::N75},     Field{"N77!", &Record::N77},
    Field{"N30!", &Record::N30},     Field{"N32!", &Record::N32},
    Field{"PART!", &Record::PART},   Field{"PARP!", &Record::PARP},
    Field{"PART2!", &Record::PART2}, Field{"PARP2!", &Record::PARP2},
    Field{"PARA!", &Record::PARA},   Field{"E!", &Record::E},
    Field{"U!", &Record::U},         Field{"AR!", &Record::AR},
    Field{"VL!", &Record::VL},       Field{"KO!", &Record::KO},
    Field{"KE!", &Record::KE},       Field{"SU!", &Record::SU},
    Field{"SUU!", &Record::SUU},     Field{"FO!", &Record::FO},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Field> recordFields() { return fields; }

}  // namespace game
