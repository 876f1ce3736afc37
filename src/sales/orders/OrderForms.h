#pragma once

namespace zedmar {

/// Puts the sales order under its menu item (PedidosdeVenda1, slot "TFrmPedido").
void registerOrderForms();

} // namespace zedmar
