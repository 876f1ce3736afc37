#pragma once

namespace zedmar {

/// Puts the appointment window under its menu item (Agendamento2).
void registerSchedulingForms();

} // namespace zedmar
