<%
-- My account: the signed-in user's own record in its form (names,
-- addresses, password after the current one). Anyone else gets the login
-- form.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
frame.TakeLogin()
-- The form posts back to the address it names: the user's own id.
if sv:hasLogin() and Request.Item("id") == "" then
  Response.Redirect("account.lp?id=" .. Server.URLEncode(sv:GetUserID()) ..
                    "&lang=" .. frame.choice)
end
frame.Header{title = msg("SiteAccountTitle")}
if not sv:hasLogin() then
  sv:Login()
else %>
<section class="qvPage qvUserForm">
<% qvTome.Book():EditUser() %>
</section>
<% end %>

<% frame.Footer() %>
